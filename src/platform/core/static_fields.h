#pragma once
// Game-wide values kept in statics (the level being played, the sound switches, counters of the run)
// registered by name, so that the runner's dump and trace show them and --set can give them a value,
// as for the fields of components:
//   LEAPRUN_STATIC_FIELD(GlobalValue, levelPlaying);   // dumped as "statics": {"GlobalValue": {...}}
// The other statics of a run (a singleton's Instance, a game-wide event) are registered only to be
// reset:
//   LEAPRUN_STATIC_RESET(GameManager, playerRebornEvent);
// Both kinds go back to the value they started with when the last world ends, so the next world (the
// next test's) starts as the application does.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_traits.h"

namespace leaprun {

struct StaticField {
    std::string typeName;  // the class that declares it, as content names types
    std::string name;
    void* address;
    const FieldOps* ops;
};

class StaticFields {
public:
    template <class T>
    static bool add(std::string_view typeName, const char* name, T& value) {
        registry().push_back({std::string(unqualifiedName(typeName)), name, &value, fieldOps<T>()});
        return addReset(value);
    }
    // Registered at static initialisation, after the value's own initialiser (its header comes first
    // in the registering file), so what is captured is the value the application starts with.
    template <class T>
    static bool addReset(T& value) {
        resets().push_back([&value, start = value] { value = start; });
        return true;
    }
    // Every registered static back to its start value (the world's end, when it is the last one).
    static void resetAll();
    static const std::vector<StaticField>& all() { return registry(); }
    static const StaticField* find(std::string_view typeName, std::string_view name);
    // "Type.field" of every registered value, for suggestions.
    static std::vector<std::string> names();
    // {"Type": {"field": value, ...}, ...}
    static Json dump();

private:
    static std::vector<StaticField>& registry();
    static std::vector<std::function<void()>>& resets();
};

#define LEAPRUN_STATIC_FIELD_CAT2(a, b) a##b
#define LEAPRUN_STATIC_FIELD_CAT(a, b) LEAPRUN_STATIC_FIELD_CAT2(a, b)
#define LEAPRUN_STATIC_FIELD(Type, field)                                                                  \
    [[maybe_unused]] static const bool LEAPRUN_STATIC_FIELD_CAT(leaprunStaticField_, __COUNTER__) =        \
        ::leaprun::StaticFields::add(#Type, #field, Type::field)
#define LEAPRUN_STATIC_RESET(Type, field)                                                                  \
    [[maybe_unused]] static const bool LEAPRUN_STATIC_FIELD_CAT(leaprunStaticReset_, __COUNTER__) =        \
        ::leaprun::StaticFields::addReset(Type::field)

}  // namespace leaprun
