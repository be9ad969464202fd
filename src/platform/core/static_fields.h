#pragma once
// Game-wide values kept in statics (the level being played, the sound switches, counters of the run)
// registered by name, so that the runner's dump and trace show them and --set can give them a value,
// as for the fields of components:
//   LEAPRUN_STATIC_FIELD(GlobalValue, levelPlaying);   // dumped as "statics": {"GlobalValue": {...}}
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
        return true;
    }
    static const std::vector<StaticField>& all() { return registry(); }
    static const StaticField* find(std::string_view typeName, std::string_view name);
    // "Type.field" of every registered value, for suggestions.
    static std::vector<std::string> names();
    // {"Type": {"field": value, ...}, ...}
    static Json dump();

private:
    static std::vector<StaticField>& registry();
};

#define LEAPRUN_STATIC_FIELD_CAT2(a, b) a##b
#define LEAPRUN_STATIC_FIELD_CAT(a, b) LEAPRUN_STATIC_FIELD_CAT2(a, b)
#define LEAPRUN_STATIC_FIELD(Type, field)                                                                  \
    [[maybe_unused]] static const bool LEAPRUN_STATIC_FIELD_CAT(leaprunStaticField_, __COUNTER__) =        \
        ::leaprun::StaticFields::add(#Type, #field, Type::field)

}  // namespace leaprun
