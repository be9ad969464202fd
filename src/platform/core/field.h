#pragma once
// Designer-set and runtime fields, declared once per behaviour by a visitor:
//   template <class V> void visit(V& v) { v("moveSpeed", moveSpeed); v.runtime("isDead", isDead); }
// From that one declaration the engine builds a table of (name, offset, operations) per type, which the
// scene loader, the state dump, template copying and reference remapping all use.
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/math.h"

namespace leaprun {

using Json = nlohmann::json;

class Object;
class GameObject;
class Component;
class AssetBase;

// A content error, already located ("file: at /objects/2/components/0/moveSpeed: ...").
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Limits that keep absurd content from exhausting memory or time.
constexpr size_t kMaxContentArray = 100000;
constexpr size_t kMaxContentString = 65536;

// The JSON pointer of the value being read ("/objects/3/components/0"), kept as keys are entered and
// left, for errors that say where they are.
class JsonPointer {
public:
    void push(std::string_view key);  // "~" and "/" in a key are escaped
    void pop() { keys_.pop_back(); }
    std::string str() const;  // "/" at the root
private:
    std::vector<std::string> keys_;
};

// What loading a field may ask of the loader: errors at the current location, layers, assets, and
// object references resolved once everything they may point at is built.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    [[noreturn]] virtual void fail(const std::string& message) = 0;
    // resolve returns an error message, or empty when the reference was set.
    virtual void deferReference(std::string path, std::function<std::string(GameObject*)> resolve) = 0;
    virtual std::shared_ptr<AssetBase> asset(std::type_index type, const std::string& path) = 0;
    // Location tracking for nested values (record fields, array elements).
    virtual void push(std::string_view key) = 0;
    virtual void pop() = 0;
};

struct CopyMap {
    // Objects and components of a copied tree, original -> copy.
    std::unordered_map<const Object*, Object*> map;
    Object* remap(Object* o) const {
        if (!o) return nullptr;
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

struct FieldOps {
    std::string_view typeName;
    void (*load)(void* field, const Json& value, FieldReader& reader);
    void (*dump)(const void* field, Json& out);
    void (*copy)(void* dst, const void* src, const CopyMap& map);
};

struct FieldInfo {
    const char* name;
    ptrdiff_t offset;
    const FieldOps* ops;
    bool runtime;  // written only by code: dumped and traced, never set by content
    void* at(void* base) const { return static_cast<char*>(base) + offset; }
    const void* at(const void* base) const { return static_cast<const char*>(base) + offset; }
};

// Field traits: one specialisation per value type (see field_traits.h for the built-in ones).
template <class T, class Enable = void>
struct FieldTraits;

template <class T>
const FieldOps* fieldOps() {
    static const FieldOps ops{
        FieldTraits<T>::name(),
        [](void* f, const Json& j, FieldReader& r) { FieldTraits<T>::load(*static_cast<T*>(f), j, r); },
        [](const void* f, Json& out) { FieldTraits<T>::dump(*static_cast<const T*>(f), out); },
        [](void* d, const void* s, const CopyMap& m) {
            FieldTraits<T>::copy(*static_cast<T*>(d), *static_cast<const T*>(s), m);
        }};
    return &ops;
}

// Records a type's fields as offsets from the visited instance.
class FieldTableBuilder {
public:
    FieldTableBuilder(const void* base, std::vector<FieldInfo>& out) : base_(static_cast<const char*>(base)), out_(out) {}
    template <class T>
    void operator()(const char* name, T& field) { add(name, field, false); }
    template <class T>
    void runtime(const char* name, T& field) { add(name, field, true); }

private:
    template <class T>
    void add(const char* name, T& field, bool runtime) {
        out_.push_back({name, reinterpret_cast<const char*>(&field) - base_, fieldOps<T>(), runtime});
    }
    const char* base_;
    std::vector<FieldInfo>& out_;
};

template <class T>
concept Visitable = requires(T& t, FieldTableBuilder& b) { t.visit(b); };

// Loads a JSON object of field values into an instance described by `fields`; unknown names fail with
// the nearest valid name, runtime fields cannot be set.
void loadFields(void* base, const std::vector<FieldInfo>& fields, const Json& values, FieldReader& reader,
                std::string_view typeName, const std::vector<std::string>& reservedKeys = {});
void dumpFields(const void* base, const std::vector<FieldInfo>& fields, Json& out);
void copyFields(void* dst, const void* src, const std::vector<FieldInfo>& fields, const CopyMap& map);
const FieldInfo* findField(const std::vector<FieldInfo>& fields, std::string_view name);

// The closest of `candidates` to `word` by edit distance, or empty when none is close.
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates);
// `; did you mean "<nearest>"?` to end an error about `word`, or empty when no candidate is close.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

// Names of the values of an enumeration, for content and dumps:
//   LEAPRUN_ENUM_NAMES(ClimbingState, {"None", ClimbingState::None}, {"ClimbingLedge", ClimbingState::ClimbingLedge})
template <class E>
struct EnumEntry {
    const char* name;
    E value;
};
template <class E>
struct EnumNames;

#define LEAPRUN_ENUM_NAMES(E, ...)                                           \
    template <>                                                              \
    struct leaprun::EnumNames<E> {                                           \
        static constexpr leaprun::EnumEntry<E> values[] = {__VA_ARGS__};     \
        static constexpr const char* typeName = #E;                          \
    }

// "ns::Name" -> "Name": content and messages name types without their namespace.
constexpr std::string_view unqualifiedName(std::string_view name) {
    size_t colon = name.rfind("::");
    return colon == std::string_view::npos ? name : name.substr(colon + 2);
}

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

}  // namespace leaprun
