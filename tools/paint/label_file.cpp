/*
 * Turns JSON text into label requests, stopping at the first fault with an empty list and a
 * message that names the place. readLabels loads the whole file and hands it to parseLabels, so
 * both report faults in the same form. A successful parse leaves error untouched: callers pass it
 * in empty and test it rather than the list, since an empty labels array is valid.
 */
#include "label_file.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

namespace leaprun::paint {

std::vector<LabelRequest> parseLabels(const std::string& text, const std::string& fileName, std::string& error) {
    using nlohmann::json;
    json doc;
    try {
        doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        error = fileName + ": " + e.what();
        return {};
    }
    // The order matters: contains runs before doc["labels"], which would insert a null under a
    // missing key.
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("labels") || !doc["labels"].is_array()) {
        error = fileName + ": expected {\"labels\": [...]}";
        return {};
    }
    // Keep this set in step with the readers below: a field read there but not listed here is
    // refused as unknown.
    static const std::set<std::string> known = {"name", "text", "base", "width", "height", "size",
                                                "bold", "color", "outline", "outlineWidth"};
    std::vector<LabelRequest> out;
    std::set<std::string> names;
    for (size_t i = 0; i < doc["labels"].size(); ++i) {
        const json& entry = doc["labels"][i];
        const std::string where = fileName + ": /labels/" + std::to_string(i);
        if (!entry.is_object()) {
            error = where + ": expected an object";
            return {};
        }
        // A misspelt optional field is reported instead of silently leaving its default, for
        // example "/labels/2/colour: unknown field".
        for (const auto& [key, value] : entry.items())
            if (!known.count(key)) {
                error = where + "/" + key + ": unknown field";
                return {};
            }
        LabelRequest wanted;
        // These readers return false for a value of the wrong type. An absent optional field
        // counts as success and keeps the default from LabelRequest.
        auto string = [&](const char* key, std::string& field, bool required) {
            if (!entry.contains(key)) return !required;
            if (!entry[key].is_string()) return false;
            field = entry[key].get<std::string>();
            return true;
        };
        auto number = [&](const char* key, float& field) {
            if (!entry.contains(key)) return true;
            if (!entry[key].is_number()) return false;
            field = entry[key].get<float>();
            return true;
        };
        auto color = [&](const char* key, Rgba& field) {
            if (!entry.contains(key)) return true;
            return entry[key].is_string() && Rgba::parse(entry[key].get<std::string>(), field);
        };
        const bool ok = string("name", wanted.name, true) && string("text", wanted.text, true) && string("base", wanted.base, false) &&
                        number("width", wanted.width) && number("height", wanted.height) && number("size", wanted.size) &&
                        number("outlineWidth", wanted.outlineWidth) && color("color", wanted.color) &&
                        color("outline", wanted.outline) && (!entry.contains("bold") || entry["bold"].is_boolean());
        if (!ok) {
            error = where + ": \"name\" and \"text\" are strings, sizes numbers, colours \"#rrggbb[aa]\", bold true or false";
            return {};
        }
        if (entry.contains("bold")) wanted.bold = entry["bold"].get<bool>();
        // Names become file names: no folders, nothing hidden.
        if (wanted.name.empty() || wanted.name.find_first_of("/\\") != std::string::npos || wanted.name[0] == '.') {
            error = where + "/name: a plain file name is expected";
            return {};
        }
        // Each name becomes an output file name, so a second entry would overwrite the first one's
        // picture.
        if (!names.insert(wanted.name).second) {
            error = where + "/name: \"" + wanted.name + "\" is listed twice";
            return {};
        }
        out.push_back(std::move(wanted));
    }
    return out;
}

std::vector<LabelRequest> readLabels(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return {};
    }
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseLabels(text, path, error);
}

}  // namespace leaprun::paint
