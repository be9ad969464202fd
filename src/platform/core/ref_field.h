/*
 * Loads, writes and copies three kinds of reference field. Loading an object or component
 * reference hands a path and a callback to the reader, and the callback fills the field once it is
 * given the object; an asset is fetched directly. Writing gives a path, or null for an empty
 * reference. Copying passes object and component pointers through the CopyMap, while the copy of
 * an asset field shares the same asset.
 */
#pragma once
// Field traits of references: objects by path inside the scene or template ("Canvas/HUD/Coins"),
// components by path and, optionally, type ("Player:Animator"; the field's type is the default), and
// assets by content path ("sounds/jump.wav"). References inside a copied tree are remapped to the copy.
#include "platform/core/assets.h"
#include "platform/core/component_type.h"
#include "platform/core/field_traits.h"

namespace leaprun {

namespace fielddetail {
// Splits "path:Type"; type is empty when absent.
void splitReference(const std::string& text, std::string& path, std::string& type);
Component* findComponentOn(GameObject* object, const ComponentType& wanted, const std::string& typeName,
                           std::string& error);
std::string referencePath(const GameObject* object);
}  // namespace fielddetail

template <>
struct FieldTraits<Ref<GameObject>> {
    static std::string_view name() { return "object reference"; }
    static void load(Ref<GameObject>& f, const Json& j, FieldReader& r) {
        if (j.is_null()) {
            f.reset();
            return;
        }
        if (!j.is_string()) fielddetail::wrongType(r, "an object path", j);
        // The callback keeps the field's address, so the field must stay in place until the
        // reference is resolved.
        Ref<GameObject>* field = &f;
        // The callback returns an error text; an empty string means success.
        r.deferReference(j.get<std::string>(), [field](GameObject* o) {
            *field = o;
            return std::string();
        });
    }
    static void dump(const Ref<GameObject>& f, Json& out) {
        // get() is also null for an object that has been destroyed, so such a reference is written
        // as null.
        if (GameObject* o = f.get()) out = fielddetail::referencePath(o);
        else out = nullptr;
    }
    static void copy(Ref<GameObject>& d, const Ref<GameObject>& s, const CopyMap& m) {
        d = static_cast<GameObject*>(m.remap(s.get()));
    }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
    static std::string_view name() { return "component reference"; }
    static void load(Ref<T>& f, const Json& j, FieldReader& r) {
        if (j.is_null()) {
            f.reset();
            return;
        }
        if (!j.is_string()) fielddetail::wrongType(r, "a component path", j);
        std::string path, typeName;
        fielddetail::splitReference(j.get<std::string>(), path, typeName);
        Ref<T>* field = &f;
        // typeName is captured by value because the local may be gone by the time the callback
        // runs.
        r.deferReference(path, [field, typeName](GameObject* o) {
            std::string error;
            Component* c = fielddetail::findComponentOn(o, ComponentRegistry::of<T>(), typeName, error);
            if (!c) return error;
            // The reference can name a component type unrelated to T: "Player:Animator" finds an
            // Animator whatever the field wants, and this cast turns a mismatch into an error.
            T* t = dynamic_cast<T*>(c);
            if (!t) return "the component " + typeName + " is not a " + ComponentRegistry::of<T>().name;
            *field = t;
            return std::string();
        });
    }
    static void dump(const Ref<T>& f, Json& out) {
        // Writes the component's own type rather than T, so a field declared with a base type
        // still names the concrete component.
        if (T* c = f.get()) out = fielddetail::referencePath(c->gameObject()) + ":" + c->type().name;
        else out = nullptr;
    }
    static void copy(Ref<T>& d, const Ref<T>& s, const CopyMap& m) {
        d = static_cast<T*>(static_cast<Component*>(m.remap(s.get())));
    }
};

template <class T>
    requires std::is_base_of_v<AssetBase, T>
struct FieldTraits<std::shared_ptr<T>> {
    static std::string_view name() { return "asset"; }
    static void load(std::shared_ptr<T>& f, const Json& j, FieldReader& r) {
        if (j.is_null()) {
            f.reset();
            return;
        }
        if (!j.is_string()) fielddetail::wrongType(r, "a content path", j);
        // The cast gives null for an asset of another class, which leaves the field empty and
        // leads to the failure report below.
        f = std::dynamic_pointer_cast<T>(r.asset(typeid(T), j.get<std::string>()));
        if (!f) r.fail("the asset " + j.get<std::string>() + " is not of the expected kind");
    }
    static void dump(const std::shared_ptr<T>& f, Json& out) {
        if (f) out = f->contentPath;
        else out = nullptr;
    }
    static void copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, const CopyMap&) { d = s; }
};

}  // namespace leaprun
