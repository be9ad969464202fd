/*
 * Keeps collider components and the physics world in step and carries results back to game
 * objects. An enrolled collider may sit in two lists: changed_, drained by catchUp before queries,
 * and followed_, synced by each physics step. A step syncs, simulates, writes dynamic bodies back
 * to their objects, then delivers triggers and after them contacts. The lists hold raw pointers,
 * so a collider must be withdrawn before it goes away; events carry handles, looked up again at
 * delivery.
 */
#include "platform/physics/physics_system.h"

#include "platform/physics/collider.h"
#include "platform/physics/contact_info.h"

namespace leaprun {

LEAPRUN_SYSTEM(PhysicsSystem);

namespace {

// Hooks go to the components live now; a handler may add components, so the list is re-read by index.
template <class F>
void forEachLive(GameObject* o, F&& f) {
    if (!o || o->isDestroying()) return;
    const auto& components = o->components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->isActiveAndEnabled()) f(c);
    }
}
}  // namespace

// Lists of colliders that know their own place in them, so that leaving costs the same at any size.
template <size_t Collider::*Index>
void addTo(std::vector<Collider*>& list, Collider* c) {
    // One index field can record one place, so a collider already listed is not added again.
    if (c->*Index != size_t(-1)) return;
    c->*Index = list.size();
    list.push_back(c);
}

template <size_t Collider::*Index>
void removeFrom(std::vector<Collider*>& list, Collider* c) {
    const size_t i = c->*Index;
    if (i == size_t(-1) || i >= list.size() || list[i] != c) return;
    // The last entry fills the gap, so order is not kept: removing A from [A, B, C] leaves [C, B]
    // with C at index 0. When c is itself last, this writes its own index back, hence the reset
    // comes at the end.
    list[i] = list.back();
    list[i]->*Index = i;
    list.pop_back();
    c->*Index = size_t(-1);
}

void PhysicsSystem::enroll(Collider* collider) {
    if (collider->enrolledWith_) return;
    collider->enrolledWith_ = this;
    collider->gameObject()->watchChanges(collider);
}

void PhysicsSystem::withdraw(Collider* collider) {
    if (!collider->enrolledWith_) return;
    collider->enrolledWith_ = nullptr;
    // The watch is dropped through the object, so withdraw must run while the collider still has
    // one.
    collider->gameObject()->unwatchChanges(collider);
    unfollow(collider);
    removeFrom<&Collider::changedIndex_>(changed_, collider);
}

void PhysicsSystem::changed(Collider* collider) {
    // A change told after withdraw is ignored, or the collider would return to a list it has left.
    if (collider->enrolledWith_) addTo<&Collider::changedIndex_>(changed_, collider);
}

void PhysicsSystem::settle(Collider* collider) {
    if (!collider->enrolledWith_) return;
    if (collider->followedEveryStep()) follow(collider);
    else unfollow(collider);
}

void PhysicsSystem::follow(Collider* collider) { addTo<&Collider::followIndex_>(followed_, collider); }

void PhysicsSystem::unfollow(Collider* collider) { removeFrom<&Collider::followIndex_>(followed_, collider); }

Collider* PhysicsSystem::colliderOf(ColliderId id) const {
    // The owner comes back as void*, so it must have been stored as a Collider pointer. A handle
    // to a removed collider gives null.
    return physics_.contains(id) ? static_cast<Collider*>(physics_.owner(id)) : nullptr;
}

void PhysicsSystem::catchUp() {
    while (!changed_.empty()) {
        Collider* c = changed_.back();
        changed_.pop_back();
        // Unlisted before the sync, so a change raised while syncing can list the collider again
        // and this loop picks it up.
        c->changedIndex_ = size_t(-1);
        c->sync(*this);
        settle(c);
    }
}

void PhysicsSystem::syncChanged() {
    // Index loop: syncing may move a collider out of the list (a shape refused, a body gone).
    for (size_t i = 0; i < followed_.size();) {
        Collider* c = followed_[i];
        c->sync(*this);
        settle(c);
        // If c left the list, the last collider was swapped into slot i and still needs its sync,
        // so i stays.
        if (i < followed_.size() && followed_[i] == c) ++i;
    }
    catchUp();
}

void PhysicsSystem::onPhysicsStep(World&, float step) {
    syncChanged();
    physics_.step(step);
    // The pose writes in this range loop must not add to or remove from followed_.
    for (Collider* c : followed_) {
        if (!c->inPhysics() || c->syncedMotion_ != MotionKind::Dynamic) continue;
        GameObject* o = c->gameObject();
        o->setPositionAndRotation(physics_.position(c->id_), physics_.rotation(c->id_));
        // Read after the write, so the version stands for the pose physics produced and not for a
        // move made by game code.
        c->syncedVersion_ = o->transformVersion();
    }
    deliverTriggers();
    deliverContacts();
}

void PhysicsSystem::deliverTriggers() {
    for (const TriggerPairEvent& e : physics_.takeTriggerEvents()) {
        // An earlier handler may have switched off or destroyed either side: then the pair is gone.
        Collider* trigger = colliderOf(e.trigger);
        Collider* other = colliderOf(e.other);
        if (!trigger || !other || trigger->gameObject() == other->gameObject()) continue;
        forEachLive(trigger->gameObject(), [&](Component* c) {
            if (e.enter) c->onTriggerEnter(*other);
            else c->onTriggerExit(*other);
        });
        // The first side's handlers may have removed either collider, so both handles are looked
        // up again.
        if (!colliderOf(e.trigger) || !colliderOf(e.other)) continue;
        forEachLive(other->gameObject(), [&](Component* c) {
            if (e.enter) c->onTriggerEnter(*trigger);
            else c->onTriggerExit(*trigger);
        });
    }
}

void PhysicsSystem::deliverContacts() {
    for (const ContactEvent& e : physics_.takeContactEvents()) {
        Collider* mover = colliderOf(e.mover);
        Collider* other = colliderOf(e.other);
        if (!mover || !other || mover->gameObject() == other->gameObject()) continue;
        ContactInfo toMover{other, other->gameObject(), e.point, e.normal};
        forEachLive(mover->gameObject(), [&](Component* c) { c->onContact(toMover); });
        if (!colliderOf(e.mover) || !colliderOf(e.other)) continue;
        // The event's normal points at the mover; the other object gets it reversed, so each side
        // sees a normal pointing towards itself.
        ContactInfo toOther{mover, mover->gameObject(), e.point, -e.normal};
        forEachLive(other->gameObject(), [&](Component* c) { c->onContact(toOther); });
    }
}

QueryFilter PhysicsSystem::filter(LayerMask mask, QueryTriggers triggers) {
    QueryFilter f;
    f.layers = mask;
    f.includeTriggers = triggers == QueryTriggers::Collide ||
                        (triggers == QueryTriggers::UseDefault && kQueriesHitTriggers);
    return f;
}

RaycastHit PhysicsSystem::toHit(const PhysicsHit& h) const {
    RaycastHit hit;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    auto* c = static_cast<Collider*>(h.owner);
    hit.collider = c;
    hit.gameObject = c ? c->gameObject() : nullptr;
    return hit;
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                            QueryTriggers triggers) {
    catchUp();
    PhysicsHit h;
    // The caller's hit is written on success alone; a miss leaves it as it was. The other casts do
    // the same.
    if (!physics_.raycast(origin, direction, maxDistance, h, filter(mask, triggers))) return false;
    hit = toHit(h);
    return true;
}

bool PhysicsSystem::linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, QueryTriggers triggers) {
    catchUp();
    PhysicsHit h;
    if (!physics_.linecast(start, end, h, filter(mask, triggers))) return false;
    hit = toHit(h);
    return true;
}

bool PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                               LayerMask mask, QueryTriggers triggers) {
    catchUp();
    PhysicsHit h;
    if (!physics_.sphereCast(origin, radius, direction, maxDistance, h, filter(mask, triggers))) return false;
    hit = toHit(h);
    return true;
}

bool PhysicsSystem::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                                float maxDistance, LayerMask mask, QueryTriggers triggers) {
    catchUp();
    PhysicsHit h;
    if (!physics_.capsuleCast(point1, point2, radius, direction, maxDistance, h, filter(mask, triggers))) return false;
    hit = toHit(h);
    return true;
}

}  // namespace leaprun
