/*
 * Implements scene objects as a tree of local transforms, each with a list of components. World
 * position, rotation and scale are worked out on demand by walking up the parents, and setters of
 * world values convert into the parent's space before storing. Transform writes end in the assign
 * functions, which refuse non-finite values, raise a version number and notify watching components
 * on this object and below. Activation, component removal and detaching from a parent go through
 * the World, which also holds the list of root objects.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/checks.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

namespace {
// Shared by all objects, so each change gets a higher number than the ones before it;
// transformVersion() relies on this.
uint64_t nextTransformVersion = 1;
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    layer = std::clamp(layer, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    notifyWatchers();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->activeChanged(this);
}

void GameObject::markTransformChanged() {
    localVersion_ = ++nextTransformVersion;
    if (watchedBelow_) notifyWatchedTree();
}

// The component must be on this object, since notifyWatchers() looks only through components_. The
// upward walk may stop at the first marked object because a marked object has all its ancestors
// marked; setParent() keeps that true after a move.
void GameObject::watchChanges(Component* component) {
    if (component->watching_) return;
    component->watching_ = true;
    ++watchers_;
    for (GameObject* o = this; o && !o->watchedBelow_; o = o->parent_) o->watchedBelow_ = true;
}

void GameObject::unwatchChanges(Component* component) {
    if (!component->watching_) return;
    component->watching_ = false;
    if (watchers_ > 0) --watchers_;
}

void GameObject::notifyWatchers() {
    if (watchers_ == 0) return;
    // By index: a watcher may add components.
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i].get(); c->watching_) c->onObjectChanged();
}

void GameObject::notifyWatchedTree() {
    notifyWatchers();
    for (size_t i = 0; i < children_.size(); ++i)
        if (GameObject* c = children_[i]; c->watchedBelow_) c->notifyWatchedTree();
}

// An ancestor's change counts as a change here: with this object at 5 and its parent at 3, moving
// the parent gives it, say, 6, and the result goes from 5 to 6.
uint64_t GameObject::transformVersion() const {
    uint64_t v = 0;
    for (const GameObject* o = this; o; o = o->parent_) v = std::max(v, o->localVersion_);
    return v;
}

void GameObject::setLocalPosition(Vec3 p) {
    if (LEAPRUN_EXPECT(p.isFinite(), str("refused a non-finite position for ", name_))) assignLocalPosition(p);
}

void GameObject::setLocalRotation(Quat q) {
    if (LEAPRUN_EXPECT(q.isFinite(), str("refused a non-finite rotation for ", name_))) assignLocalRotation(q);
}

void GameObject::setLocalScale(Vec3 s) {
    if (LEAPRUN_EXPECT(s.isFinite(), str("refused a non-finite scale for ", name_))) assignLocalScale(s);
}

// The assign functions take values worked out from a parent's transform, finite in but able to overflow
// at absurd scales (content can reach those): refused, never stored.
void GameObject::assignLocalPosition(Vec3 p) {
    if (!p.isFinite()) {
        Log::error(str("refused a non-finite position for ", name_));
        return;
    }
    localPosition_ = p;
    markTransformChanged();
}

void GameObject::assignLocalRotation(Quat q) {
    if (!q.isFinite()) {
        Log::error(str("refused a non-finite rotation for ", name_));
        return;
    }
    // Kept at unit length because conjugate() is used as the inverse in the world-to-local
    // conversions, which holds only for unit quaternions.
    localRotation_ = q.normalized();
    markTransformChanged();
}

void GameObject::assignLocalScale(Vec3 s) {
    if (!s.isFinite()) return;
    localScale_ = s;
    markTransformChanged();
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quat GameObject::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

// Scales multiply axis by axis and rotations between levels are ignored: parent (2, 1, 1) and
// child (1, 3, 1) give (2, 3, 1) even if the child is turned.
Vec3 GameObject::lossyScale() const {
    if (!parent_) return localScale_;
    return parent_->lossyScale().scaled(localScale_);
}

Vec3 GameObject::transformPoint(Vec3 local) const { return position() + rotation() * local.scaled(lossyScale()); }

// Undoes transformPoint() in reverse order: subtract the position, turn back, divide by the scale.
// With position (10, 0, 0), scale 2 and no rotation, (12, 0, 0) gives (1, 0, 0).
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    Vec3 d = rotation().conjugate() * (world - position());
    Vec3 s = lossyScale();
    // A scale of almost zero has no usable inverse; dividing by 1 instead avoids a division by
    // zero.
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
    return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

Mat4 GameObject::localToWorldMatrix() const { return Mat4::trs(position(), rotation(), lossyScale()); }

void GameObject::setPosition(Vec3 p) {
    if (!LEAPRUN_EXPECT(p.isFinite(), str("refused a non-finite position for ", name_))) return;
    assignLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void GameObject::setRotation(Quat q) {
    if (!LEAPRUN_EXPECT(q.isFinite(), str("refused a non-finite rotation for ", name_))) return;
    assignLocalRotation(parent_ ? parent_->rotation().conjugate() * q : q);
}

void GameObject::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void GameObject::setParent(GameObject* parent, bool keepWorldTransform) {
    if (parent == parent_) return;
    // A cycle would make the loops that follow parent_ to the root run forever; isChildOf() does
    // not count the object itself, hence the separate test.
    if (!LEAPRUN_EXPECT(parent != this && !(parent && parent->isChildOf(this)),
                        str("refused to parent ", name_, " under its own descendant")))
        return;
    if (!LEAPRUN_EXPECT(!parent || parent->world_ == world_, str("refused to parent ", name_, " into another world")))
        return;
    // World values are read through parent_, so they must be taken before it changes.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    world_->detach(this);
    parent_ = parent;
    // Carries the mark up the new ancestors, or a change to one of them would not reach the
    // watchers in this subtree.
    if (watchedBelow_)
        for (GameObject* o = parent_; o && !o->watchedBelow_; o = o->parent_) o->watchedBelow_ = true;
    if (parent) {
        parent->children_.push_back(this);
    } else if (inScene_ || prototype_) {
        world_->roots_.push_back(this);
    }
    if (keepWorldTransform) {
        assignLocalPosition(parent ? parent->inverseTransformPoint(p) : p);
        assignLocalRotation(parent ? parent->rotation().conjugate() * r : r);
        Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
        auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
        assignLocalScale({s.x / safe(ps.x), s.y / safe(ps.y), s.z / safe(ps.z)});
    }
    // Needed even without keepWorldTransform: leaving a parent at version 9 for one at 4 could
    // otherwise lower transformVersion() instead of raising it.
    markTransformChanged();
    world_->activeChanged(this);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, when size() is the last valid slot: moving A in [A, B, C] to 5
    // clamps to 2 and gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// An empty path returns this object. At each level the first child with a matching name is taken,
// with no going back: given two children named Arm, "Arm/Hand" is looked for only under the first.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : current->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Compares the two chains of ancestors from the root down. At the first difference both objects
// are siblings, so their indices decide: for Root/A/X and Root/B it is A against B. An object does
// not come before itself.
bool GameObject::comesBefore(const GameObject* other) const {
    std::vector<const GameObject*> mine, theirs;
    for (const GameObject* o = this; o; o = o->parent_) mine.push_back(o);
    for (const GameObject* o = other; o; o = o->parent_) theirs.push_back(o);
    auto a = mine.rbegin(), b = theirs.rbegin();
    for (; a != mine.rend() && b != theirs.rend(); ++a, ++b)
        if (*a != *b) return (*a)->siblingIndex() < (*b)->siblingIndex();
    return a == mine.rend() && b != theirs.rend();  // an ancestor comes before its descendants
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

bool GameObject::isRemoved(const Component* c) { return c->removed_; }

void GameObject::attach(std::unique_ptr<Component> c, const ComponentType* type) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->type_ = type ? type : ComponentRegistry::find(std::type_index(typeid(*raw)));
    components_.push_back(std::move(c));
    // Told last, once the owner, type and list entry are set, so that whatever the world runs can
    // use them.
    world_->componentAttached(raw);
}

Component* GameObject::addComponent(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::find(typeName);
    if (!type || !type->create) {
        Log::error(str("no component type named ", typeName));
        return nullptr;
    }
    std::unique_ptr<Component> c = type->create();
    Component* raw = c.get();
    attach(std::move(c), type);
    return raw;
}

void GameObject::removeComponent(Component* component) {
    if (!LEAPRUN_EXPECT(component && component->gameObject_ == this,
                        str("removeComponent: the component is not on ", name_)))
        return;
    world_->destroy(component);
}

Component* GameObject::getComponent(std::string_view typeName) const {
    const ComponentType* type = ComponentRegistry::find(typeName);
    if (!type) return nullptr;
    for (const auto& c : components_)
        if (type->isInstance(c.get())) return c.get();
    return nullptr;
}

bool GameObject::sendMessage(std::string_view method) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isRemoved() || !c->type().message(method)) continue;
        // callMessage() stands on the left so that it runs for each handler; the other way round,
        // the first true result would skip the rest.
        any = c->callMessage(method) || any;
    }
    return any;
}

}  // namespace leaprun
