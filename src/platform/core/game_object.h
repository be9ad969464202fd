#pragma once
// A scene object: name, tag, layer, active flag, transform (local position, rotation and scale under an
// optional parent, with ordered children) and components. The world owns every object; hierarchy
// links are plain pointers kept consistent by the world.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace leaprun {

class Component;
class World;
struct ComponentType;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    // Active flag and active-in-hierarchy (it and all its ancestors active). Changing either runs the
    // create/enable/disable hooks of the objects whose state in the hierarchy changes.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Destruction has been requested; the object goes at the end of the frame.
    bool isDestroying() const { return destroying_; }
    // A template's prototype: never active, never in a scene search.
    bool isPrototype() const { return prototype_; }

    // Transform. Rotation is a unit quaternion; scale is per axis.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    void translate(Vec3 delta) { setPosition(position() + delta); }
    Mat4 localToWorldMatrix() const;
    // Bumped on every change of this object's transform or an ancestor's; lets caches (physics,
    // rendering) skip objects that did not move.
    uint64_t transformVersion() const;
    // Engine components that keep a copy of where the object is (a collider in the physics world, a
    // mesh in the drawing's regions) watch it: their onObjectChanged runs after each change of its
    // transform, an ancestor's, or its layer, so that nothing has to look at every object each frame.
    void watchChanges(Component* component);
    void unwatchChanges(Component* component);

    // Hierarchy. setParent keeps the world position, rotation and scale unless told otherwise.
    GameObject* parent() const { return parent_; }
    void setParent(GameObject* parent, bool keepWorldTransform = true);
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // A descendant by relative path ("Arm/Hand"); inactive ones are found too.
    GameObject* find(std::string_view path) const;
    GameObject* root();
    bool isChildOf(const GameObject* ancestor) const;
    // Whether this object comes before `other` in scene order (depth first, as searches visit them).
    bool comesBefore(const GameObject* other) const;
    // "Root/Child/Leaf" within its scene.
    std::string path() const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Created and enabled at once when the object is active in a live scene (defined in component_type.h).
    template <class T, class... A>
    T* addComponent(A&&... args);
    Component* addComponent(std::string_view typeName);
    // Deferred like object destruction: the component leaves physics and the frame loop at once.
    void removeComponent(Component* component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (T* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (T* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    // A final type needs only an exact type match, much cheaper than a cast through the hierarchy.
    template <class T, class C>
    static T* as(C* c) {
        if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    Component* getComponent(std::string_view typeName) const;
    // This object, then its descendants depth first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (!includeInactive && !o->activeInHierarchy_) continue;
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }

    // Calls every component's message method of that name; false when none has it.
    bool sendMessage(std::string_view method);
    template <class Arg>
    bool sendMessage(std::string_view method, Arg&& arg);

private:
    friend class World;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (GameObject* c : children_) c->collectInChildren<T>(out, includeInactive);
    }
    static bool isRemoved(const Component* c);
    void attach(std::unique_ptr<Component> c, const ComponentType* type = nullptr);
    void markTransformChanged();
    void assignLocalPosition(Vec3 p);
    void assignLocalRotation(Quat q);
    void assignLocalScale(Vec3 s);
    void notifyWatchers();      // this object's watching components
    void notifyWatchedTree();   // and those of every descendant

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool prototype_ = false;
    bool persistent_ = false;   // survives scene loads
    bool inScene_ = false;      // built and part of the live world (not staged, not a prototype)
    bool freeing_ = false;      // freed at the end of this destruction pass

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t localVersion_ = 1;
    uint32_t watchers_ = 0;      // watching components on this object
    bool watchedBelow_ = false;  // this object or a descendant has had watchers (never cleared: a hint)

    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace leaprun
