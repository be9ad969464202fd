/*
 * Keeps two process-wide lists, named values to look up and dump, and closures that restore start
 * values; a named field is in both, a reset-only one just in the second, so find, names and dump
 * do not see it.
 */
#include "platform/core/static_fields.h"

namespace leaprun {

// Built on the first call, so a registration during static initialisation cannot meet an
// unconstructed list.
std::vector<StaticField>& StaticFields::registry() {
    static std::vector<StaticField> fields;  // filled by static initialisers of any library
    return fields;
}

std::vector<std::function<void()>>& StaticFields::resets() {
    static std::vector<std::function<void()>> all;
    return all;
}

void StaticFields::resetAll() {
    for (const std::function<void()>& reset : resets()) reset();
}

const StaticField* StaticFields::find(std::string_view typeName, std::string_view name) {
    for (const StaticField& f : registry())
        if (f.typeName == typeName && f.name == name) return &f;
    return nullptr;
}

std::vector<std::string> StaticFields::names() {
    std::vector<std::string> out;
    for (const StaticField& f : registry()) out.push_back(f.typeName + "." + f.name);
    return out;
}

Json StaticFields::dump() {
    Json out = Json::object();
    for (const StaticField& f : registry()) f.ops->dump(f.address, out[f.typeName][f.name]);
    return out;
}

}  // namespace leaprun
