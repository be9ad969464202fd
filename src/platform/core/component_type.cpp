/*
 * Keeps the process-wide tables of component types, one by name and one by C++ type, and builds a
 * type's field and message tables when they are first asked for. Adding a type enters it in both
 * tables; the C++ type table owns it and the name table only points to it.
 */
#include "platform/core/component_type.h"

#include <cxxabi.h>

#include <cstdlib>

namespace leaprun {

void ComponentType::build() const {
    if (built_) return;
    // Set before the builders run, so a builder that asks for this type's tables gets them as
    // filled so far and does not recurse.
    built_ = true;
    if (buildFields) buildFields(fields_);
    if (buildMessages) buildMessages(messages_);
}

const std::vector<FieldInfo>& ComponentType::fields() const {
    build();
    return fields_;
}

const std::vector<MessageInfo>& ComponentType::messages() const {
    build();
    return messages_;
}

const MessageInfo* ComponentType::message(std::string_view name) const {
    for (const MessageInfo& m : messages())
        if (m.name == name) return &m;
    return nullptr;
}

std::vector<std::string> ComponentType::fieldNames() const {
    std::vector<std::string> out;
    for (const FieldInfo& f : fields()) out.push_back(f.name);
    return out;
}

// A function-local static exists from the first call, so registrations from other files' static
// initializers can run in any order.
std::map<std::string, ComponentType*, std::less<>>& ComponentRegistry::byName() {
    static std::map<std::string, ComponentType*, std::less<>> m;
    return m;
}

std::map<std::type_index, std::unique_ptr<ComponentType>>& ComponentRegistry::byType() {
    static std::map<std::type_index, std::unique_ptr<ComponentType>> m;
    return m;
}

const ComponentType& ComponentRegistry::add(std::unique_ptr<ComponentType> type) {
    ComponentType* raw = type.get();
    // If two types share a name, the later one takes the name entry, while both stay findable by
    // C++ type.
    byName()[raw->name] = raw;
    byType()[raw->cppType] = std::move(type);
    return *raw;
}

const ComponentType* ComponentRegistry::find(std::string_view name) {
    auto it = byName().find(name);
    return it == byName().end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) {
    auto it = byType().find(type);
    return it == byType().end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, type] : byName()) out.push_back(name);
    return out;
}

std::string demangledTypeName(const std::type_info& info) {
    int status = 0;
    char* d = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : info.name();
    // The demangled buffer comes from malloc and is copied into name before it is freed.
    std::free(d);
    // Content names types without their namespace.
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace leaprun
