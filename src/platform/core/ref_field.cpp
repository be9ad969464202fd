/*
 * Splits written component references into path and type, and looks up the component on an object
 * already found by that path. A failed lookup returns null and a reason.
 */
#include "platform/core/ref_field.h"

namespace leaprun::fielddetail {

void splitReference(const std::string& text, std::string& path, std::string& type) {
    // The last colon decides: "Player:Animator" gives "Player" and "Animator", and "a:b:C" keeps
    // "a:b" as the path.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        path = text;
        type.clear();
    } else {
        path = text.substr(0, colon);
        type = text.substr(colon + 1);
    }
}

Component* findComponentOn(GameObject* object, const ComponentType& wanted, const std::string& typeName,
                           std::string& error) {
    // A type named in the reference replaces the field's own, so the caller must still check that
    // the result fits the field.
    const ComponentType* type = &wanted;
    if (!typeName.empty()) {
        type = ComponentRegistry::find(typeName);
        if (!type) {
            error = "no component type named \"" + typeName + "\"" +
                    didYouMean(typeName, ComponentRegistry::names());
            return nullptr;
        }
    }
    // The first match in component order wins.
    for (const auto& c : object->components())
        if (type->isInstance(c.get())) return c.get();
    error = object->path() + " has no " + type->name;
    return nullptr;
}

std::string referencePath(const GameObject* object) { return object->path(); }

}  // namespace leaprun::fielddetail
