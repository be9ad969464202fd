/*
 * Turns JSON values into typed fields and back, with one FieldTraits specialisation per value
 * type, whose name, load, dump and copy are what fieldOps() collects into a table of function
 * pointers. A load checks the JSON first and reports through FieldReader::fail, which does not
 * return, so the code after a check can rely on it. Arrays and records recurse: an array calls the
 * traits of its element type, and a record goes through its own field table, which leads back to
 * the traits of its members.
 */
#pragma once
// Field traits of the built-in value types: numbers, strings, vectors, colours, layer masks, named
// enumerations, arrays and nested records.
#include <limits>

#include "platform/core/json.h"

namespace leaprun {

namespace fielddetail {
[[noreturn]] void wrongType(FieldReader& r, std::string_view expected, const Json& got);
double number(const Json& j, FieldReader& r);
void floats(const Json& j, FieldReader& r, float* out, size_t minCount, size_t maxCount, size_t& count);
}  // namespace fielddetail

template <class T>
struct PlainCopy {
    static void copy(T& d, const T& s, const CopyMap&) { d = s; }
};

template <>
struct FieldTraits<bool> : PlainCopy<bool> {
    static std::string_view name() { return "bool"; }
    static void load(bool& f, const Json& j, FieldReader& r) {
        if (!j.is_boolean()) fielddetail::wrongType(r, "true or false", j);
        f = j.get<bool>();
    }
    static void dump(const bool& f, Json& out) { out = f; }
};

template <>
struct FieldTraits<int> : PlainCopy<int> {
    static std::string_view name() { return "int"; }
    static void load(int& f, const Json& j, FieldReader& r) {
        double d = fielddetail::number(j, r);
        // 3.0 passes because only the value counts, while 2.5 is refused instead of being cut to
        // 2.
        if (d != std::floor(d)) r.fail("expected a whole number, got " + j.dump());
        // Compared as a double before the cast, since converting an out-of-range double to int is
        // undefined: 2147483647 passes, 2147483648 is refused.
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            r.fail("number out of range: " + j.dump());
        f = static_cast<int>(d);
    }
    static void dump(const int& f, Json& out) { out = f; }
};

template <>
struct FieldTraits<float> : PlainCopy<float> {
    static std::string_view name() { return "float"; }
    static void load(float& f, const Json& j, FieldReader& r) {
        double d = fielddetail::number(j, r);
        if (std::fabs(d) > std::numeric_limits<float>::max()) r.fail("number out of range: " + j.dump());
        f = static_cast<float>(d);
    }
    static void dump(const float& f, Json& out) {
        // JSON has no number for NaN or infinity, so these are dumped as text and stay visible in
        // the output.
        if (std::isfinite(f)) out = f;
        else out = std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity");
    }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string> {
    static std::string_view name() { return "string"; }
    static void load(std::string& f, const Json& j, FieldReader& r) {
        if (!j.is_string()) fielddetail::wrongType(r, "a string", j);
        const auto& s = j.get_ref<const std::string&>();
        if (s.size() > kMaxContentString) r.fail("string longer than " + std::to_string(kMaxContentString));
        f = s;
    }
    static void dump(const std::string& f, Json& out) { out = f; }
};

template <>
struct FieldTraits<Vec2> : PlainCopy<Vec2> {
    static std::string_view name() { return "Vec2"; }
    static void load(Vec2& f, const Json& j, FieldReader& r) {
        float v[2];
        size_t n;
        fielddetail::floats(j, r, v, 2, 2, n);
        f = {v[0], v[1]};
    }
    static void dump(const Vec2& f, Json& out) { out = Json::array({f.x, f.y}); }
};

template <>
struct FieldTraits<Vec3> : PlainCopy<Vec3> {
    static std::string_view name() { return "Vec3"; }
    static void load(Vec3& f, const Json& j, FieldReader& r) {
        float v[3];
        size_t n;
        fielddetail::floats(j, r, v, 3, 3, n);
        f = {v[0], v[1], v[2]};
    }
    static void dump(const Vec3& f, Json& out) { out = Json::array({f.x, f.y, f.z}); }
};

// Rotations: three Euler angles in degrees, or a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quat> : PlainCopy<Quat> {
    static std::string_view name() { return "rotation"; }
    static void load(Quat& f, const Json& j, FieldReader& r) {
        float v[4];
        size_t n;
        fielddetail::floats(j, r, v, 3, 4, n);
        // The element count chooses the meaning: [0, 90, 0] is read as angles in degrees, [0, 0,
        // 0, 1] as a quaternion.
        if (n == 3) {
            f = Quat::euler(v[0], v[1], v[2]);
        } else {
            Quat q{v[0], v[1], v[2], v[3]};
            float len2 = q.dot(q);
            // The squared length is tested, so the cut-off is a length of 0.0001, below which
            // there is no dependable direction to normalise. [0, 0, 0, 2] gives 4 here and is
            // stored as [0, 0, 0, 1].
            if (len2 < 1e-8f) r.fail("a rotation quaternion must not be zero");
            f = q.normalized();
        }
    }
    static void dump(const Quat& f, Json& out) { out = Json::array({f.x, f.y, f.z, f.w}); }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> : PlainCopy<Color> {
    static std::string_view name() { return "Color"; }
    static void load(Color& f, const Json& j, FieldReader& r);
    static void dump(const Color& f, Json& out) { out = Json::array({f.r, f.g, f.b, f.a}); }
};

template <>
struct FieldTraits<LayerMask> : PlainCopy<LayerMask> {
    static std::string_view name() { return "layer mask"; }
    static void load(LayerMask& f, const Json& j, FieldReader& r);
    static void dump(const LayerMask& f, Json& out) { out = Layers::maskNames(f); }
};

// Enumerations listed with LEAPRUN_ENUM_NAMES; the listing must be visible before the traits are
// first used for E, or this specialisation does not match.
template <NamedEnum E>
struct FieldTraits<E> : PlainCopy<E> {
    static std::string_view name() { return unqualifiedName(EnumNames<E>::typeName); }
    static void load(E& f, const Json& j, FieldReader& r) {
        if (!j.is_string()) fielddetail::wrongType(r, "a name of " + std::string(name()), j);
        const std::string& s = j.get_ref<const std::string&>();
        std::vector<std::string> names;
        for (const auto& e : EnumNames<E>::values) {
            if (s == e.name) {
                f = e.value;
                return;
            }
            names.push_back(e.name);
        }
        r.fail("unknown " + std::string(name()) + " value \"" + s + "\"" +
               didYouMean(s, names));
    }
    static void dump(const E& f, Json& out) {
        // When two names share a value, the first one listed is written; a value with no name
        // falls through to its number.
        for (const auto& e : EnumNames<E>::values)
            if (e.value == f) {
                out = e.name;
                return;
            }
        out = static_cast<int>(f);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string_view name() { return "array"; }
    static void load(std::vector<T>& f, const Json& j, FieldReader& r) {
        if (!j.is_array()) fielddetail::wrongType(r, "an array", j);
        if (j.size() > kMaxContentArray) r.fail("array longer than " + std::to_string(kMaxContentArray));
        // Elements are loaded into a separate vector, so a failure part way leaves the field's old
        // contents as they were.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            r.push(std::to_string(i));
            FieldTraits<T>::load(out[i], j[i], r);
            r.pop();
        }
        // Moving hands over the buffer, so each element keeps the address it had while loading; an
        // element loader that kept that address for a deferred reference still writes to the right
        // place.
        f = std::move(out);
    }
    static void dump(const std::vector<T>& f, Json& out) {
        out = Json::array();
        for (const T& e : f) {
            Json v;
            FieldTraits<T>::dump(e, v);
            out.push_back(std::move(v));
        }
    }
    // Copied element by element rather than by assignment, because an element type may need the
    // map to turn references to originals into references to their copies.
    static void copy(std::vector<T>& d, const std::vector<T>& s, const CopyMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::copy(d[i], s[i], m);
    }
};

// A nested record: a plain struct with its own visit().
template <class T>
    requires(Visitable<T> && !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>)
struct FieldTraits<T> {
    // The table is built once, on first use, by visiting a default-constructed probe. It holds
    // offsets, not addresses, so it stays valid after the probe is gone. Names are kept as bare
    // pointers, so visit() must pass strings that last as long as the program, such as literals.
    static const std::vector<FieldInfo>& fields() {
        static const std::vector<FieldInfo> table = [] {
            std::vector<FieldInfo> out;
            T probe{};
            FieldTableBuilder b(&probe, out);
            probe.visit(b);
            return out;
        }();
        return table;
    }
    static std::string_view name() { return "record"; }
    static void load(T& f, const Json& j, FieldReader& r) {
        if (!j.is_object()) fielddetail::wrongType(r, "an object", j);
        loadFields(&f, fields(), j, r, "record");
    }
    static void dump(const T& f, Json& out) {
        out = Json::object();
        dumpFields(&f, fields(), out);
    }
    static void copy(T& d, const T& s, const CopyMap& m) { copyFields(&d, &s, fields(), m); }
};

// Values that code sets and dumps show, but content cannot set (an opaque runtime type can specialise
// this to dump itself).
template <class T>
struct RuntimeOnlyTraits {
    // Only load and copy come from here: a specialisation that derives from this must add name()
    // and dump() before fieldOps() can use it.
    static void load(T&, const Json&, FieldReader& r) { r.fail("this field cannot be set from content"); }
    static void copy(T& d, const T& s, const CopyMap&) { d = s; }
};

}  // namespace leaprun
