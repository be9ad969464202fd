/*
 * Numbers system types and keeps the registered ones in a map by name.
 */
#include "platform/core/engine_system.h"

namespace leaprun {

size_t systemdetail::nextSlot() {
    static size_t next = 0;
    return next++;
}

std::map<std::string, SystemType>& SystemRegistry::byName() {
    static std::map<std::string, SystemType> types;
    return types;
}

const SystemType& SystemRegistry::add(SystemType type) {
    // Copied first because type itself is moved into the map; a repeated name replaces the earlier
    // entry.
    std::string name = type.name;
    return byName().insert_or_assign(std::move(name), std::move(type)).first->second;
}

std::vector<const SystemType*> SystemRegistry::all() {
    std::vector<const SystemType*> out;
    for (const auto& [name, type] : byName()) out.push_back(&type);
    return out;
}

}  // namespace leaprun
