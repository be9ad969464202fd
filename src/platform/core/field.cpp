/*
 * Moves field values between JSON content and objects in memory. Loading looks up JSON keys in the
 * field table and hands each value to that field's own load operation; dumping and copying walk
 * the table instead. The reader follows the place of the value being read through matching push
 * and pop calls, and the code after a fail call counts on it not returning.
 */
#include "platform/core/field.h"

#include <algorithm>

#include "platform/core/field_traits.h"

namespace leaprun {

namespace fielddetail {

std::string describeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a number";
    }
}

void wrongType(FieldReader& r, std::string_view expected, const Json& got) {
    r.fail("expected " + std::string(expected) + ", got " + describeJson(got));
    // Control stops here even if fail returns, so callers need no return after wrongType.
    throw ContentError("unreachable");
}

double number(const Json& j, FieldReader& r) {
    if (!j.is_number()) wrongType(r, "a number", j);
    double d = j.get<double>();
    if (!std::isfinite(d)) r.fail("number out of range: " + j.dump());
    return d;
}

void floats(const Json& j, FieldReader& r, float* out, size_t minCount, size_t maxCount, size_t& count) {
    std::string expected = minCount == maxCount ? "an array of " + std::to_string(minCount) + " numbers"
                                                : "an array of " + std::to_string(minCount) + " to " +
                                                      std::to_string(maxCount) + " numbers";
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        // An array of the wrong length is reported by its length; anything else falls to
        // wrongType, which names its kind.
        if (j.is_array()) r.fail("expected " + expected + ", got " + std::to_string(j.size()));
        wrongType(r, expected, j);
    }
    count = j.size();
    for (size_t i = 0; i < count; ++i) {
        r.push(std::to_string(i));
        double d = number(j[i], r);
        // Keeps values well inside the float range, whose maximum is about 3.4e38, so the cast
        // cannot overflow.
        if (std::fabs(d) > 1e30) r.fail("number out of range: " + j[i].dump());
        out[i] = static_cast<float>(d);
        r.pop();
    }
}

}  // namespace fielddetail

void FieldTraits<Color>::load(Color& f, const Json& j, FieldReader& r) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        auto hex = [&](size_t at) -> float {
            auto digit = [&](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                r.fail("a colour is \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
                return 0;
            };
            return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255.0f;
        };
        // Checking the length first keeps hex within the string: 7 characters hold pairs at 1, 3
        // and 5, and 9 add the pair at 7.
        if (s.size() != 7 && s.size() != 9) r.fail("a colour is \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        if (s[0] != '#') r.fail("a colour is \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        // #ff8000 gives 255, 128 and 0, so 1.0, about 0.502 and 0.0, with alpha 1.0.
        f = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    float v[4];
    size_t n;
    fielddetail::floats(j, r, v, 3, 4, n);
    // With three numbers v[3] is never written, so alpha must come from the constant.
    f = {v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
}

void FieldTraits<LayerMask>::load(LayerMask& f, const Json& j, FieldReader& r) {
    if (!j.is_array()) fielddetail::wrongType(r, "a list of layer names", j);
    // Collected apart from f, so a bad name leaves f as it was.
    LayerMask m;
    for (size_t i = 0; i < j.size(); ++i) {
        r.push(std::to_string(i));
        if (!j[i].is_string()) fielddetail::wrongType(r, "a layer name", j[i]);
        const std::string& name = j[i].get_ref<const std::string&>();
        int layer = Layers::nameToLayer(name);
        if (layer < 0) {
            r.fail("unknown layer \"" + name + "\"" + didYouMean(name, Layers::names()));
        }
        // Layer 3 sets the bit with value 8; layers 0 and 3 together add 9.
        m.bits |= 1u << layer;
        r.pop();
    }
    f = m;
}

void JsonPointer::push(std::string_view key) {
    std::string escaped;
    for (char c : key) {
        // Both signs are escaped in one pass, so the ~ of an added ~1 is not escaped again: a/b~c
        // becomes a~1b~0c.
        if (c == '~') escaped += "~0";
        else if (c == '/') escaped += "~1";
        else escaped += c;
    }
    keys_.push_back(std::move(escaped));
}

std::string JsonPointer::str() const {
    std::string p;
    for (const std::string& k : keys_) p += "/" + k;
    return p.empty() ? "/" : p;
}

const FieldInfo* findField(const std::vector<FieldInfo>& fields, std::string_view name) {
    for (const FieldInfo& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

// Values are stored as they are read, so when a key fails, the fields before it keep their new
// values.
void loadFields(void* base, const std::vector<FieldInfo>& fields, const Json& values, FieldReader& reader,
                std::string_view typeName, const std::vector<std::string>& reservedKeys) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end()) continue;
        reader.push(key);
        const FieldInfo* field = findField(fields, key);
        if (!field) {
            // Fields set by the game are left out of the suggestions because content may not set
            // them.
            std::vector<std::string> names;
            for (const FieldInfo& f : fields)
                if (!f.runtime) names.push_back(f.name);
            reader.fail(std::string(typeName) + " has no field \"" + key + "\"" +
                        didYouMean(key, names));
        }
        if (field->runtime) reader.fail(std::string(typeName) + "." + key + " is set by the game, not by content");
        field->ops->load(field->at(base), it.value(), reader);
        reader.pop();
    }
}

void dumpFields(const void* base, const std::vector<FieldInfo>& fields, Json& out) {
    // Unlike copying, dumping includes the runtime fields.
    for (const FieldInfo& f : fields) {
        Json v;
        f.ops->dump(f.at(base), v);
        out[f.name] = std::move(v);
    }
}

void copyFields(void* dst, const void* src, const std::vector<FieldInfo>& fields, const CopyMap& map) {
    for (const FieldInfo& f : fields)
        if (!f.runtime) f.ops->copy(f.at(dst), f.at(src), map);
}

std::string nearestName(std::string_view word, const std::vector<std::string>& candidates) {
    // Case-insensitive edit distance in two rows: prev[j] is the cost of turning the letters of a
    // handled so far into the first j of b. For example, sped and speed are 1 apart.
    auto distance = [](std::string_view a, std::string_view b) {
        std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            cur[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                char ca = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i - 1])));
                char cb = static_cast<char>(std::tolower(static_cast<unsigned char>(b[j - 1])));
                // The three choices drop a letter of a, add one of b, or keep or replace one.
                cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca == cb ? 0 : 1)});
            }
            std::swap(prev, cur);
        }
        return prev[b.size()];
    };
    std::string best;
    // One more than the largest distance accepted: a 6-letter word allows 3 and a 15-letter word
    // 5. Since only a smaller distance replaces best, the first of equally near candidates wins.
    size_t bestDistance = std::max<size_t>(3, word.size() / 3) + 1;
    for (const std::string& c : candidates) {
        size_t d = distance(word, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    std::string near = nearestName(word, candidates);
    return near.empty() ? "" : "; did you mean \"" + near + "\"?";
}

}  // namespace leaprun
