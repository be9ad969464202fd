// Object lifecycle: create, enable and disable as objects and components come and go in the live
// world, and destruction, requested at once and carried out at the end of the frame.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/core/checks.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

// Turns changes of structure, flags and requests into component hooks. Attaching, enabling and
// activating lead to activateComponent or deactivateComponent, where created_ and live_ keep the
// hooks paired. Destruction has two halves: destroy sets flags and queues a handle, then
// runDeferredDestruction drains the queues through tearDown, which runs the last hooks and lets
// release purge the lists and delete. Hooks can re-enter this code, so flags are set before a hook
// is called and checked again after it.
void World::componentAttached(Component* c) {
    GameObject* o = c->gameObject_;
    if (o->inScene_ && o->activeInHierarchy_) activateComponent(c);
}

// Before creation a change only stays in enabled_, which activateComponent reads once onCreate has
// returned. A component disabled during its own onCreate therefore gets no onEnable.
void World::componentEnabledChanged(Component* c) {
    GameObject* o = c->gameObject_;
    if (!c->created_ || !o->inScene_ || !o->activeInHierarchy_) return;
    if (c->enabled_) activateComponent(c);
    else deactivateComponent(c);
}

void World::activateComponent(Component* c) {
    GameObject* o = c->gameObject_;
    if (c->removed_ || !o->inScene_ || !o->activeInHierarchy_) return;
    if (!c->created_) {
        // Set before the hook, so enabling the component inside onCreate re-enters below this
        // block instead of creating it twice.
        c->created_ = true;
        // The number is taken before onCreate: if this component takes 7, one that its hook adds
        // to an active object takes 8 and sorts after it.
        c->creationOrder_ = nextCreationOrder_++;
        c->onCreate();
        // onCreate may have destroyed the component or deactivated its object. created_ stays
        // true, so a later activation goes straight to the enable step.
        if (c->removed_ || !o->activeInHierarchy_) return;
    }
    // A disabled component is still created with its object; only onEnable and the queued start
    // wait. live_ stops a second onEnable when the hook above already enabled it.
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        c->onEnable();
        queueStart(c);
    }
}

void World::deactivateComponent(Component* c) {
    // Without a preceding onEnable there is no onDisable, and clearing live_ before the hook makes
    // a nested call return here.
    if (!c->live_) return;
    c->live_ = false;
    c->onDisable();
}

// Call it after the parent link or a flag has changed: activeInHierarchy_ still holds the old
// state, and hooks run only if the new one differs. Switching on activeSelf_ under an inactive
// parent changes nothing yet.
void World::activeChanged(GameObject* o) {
    bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
    bool shouldBe = parentActive && o->activeSelf_ && o->inScene_ && !o->prototype_;
    if (shouldBe == o->activeInHierarchy_) return;
    if (shouldBe) activateTree(o);
    else deactivateTree(o);
}

void World::activateTree(GameObject* root) { activateTrees({root}); }

void World::activateTrees(const std::vector<GameObject*>& roots) {
    // Flags first, for every tree, then hooks in depth-first order: a hook sees the new state of
    // everything activated with it (a scene's later objects included).
    std::vector<Ref<GameObject>> changed;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        if (!o->activeSelf_ || o->activeInHierarchy_ || !o->inScene_ || o->prototype_) return;
        if (o->parent_ && !o->parent_->activeInHierarchy_) return;
        o->activeInHierarchy_ = true;
        changed.push_back(o);
        for (GameObject* c : o->children_) mark(c);
    };
    for (GameObject* r : roots) mark(r);
    for (Ref<GameObject>& r : changed) {
        GameObject* o = r.get();
        // An earlier hook may have switched this object off or led to its being freed. One
        // switched off and on again is visited twice harmlessly, as created_ and live_ are already
        // set.
        if (!o || !o->activeInHierarchy_) continue;
        // Walked by index with the size read each time, because a hook may attach components and
        // reallocate the vector.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            activateComponent(o->components_[i].get());
            if (!o->activeInHierarchy_) break;
        }
    }
}

void World::deactivateTree(GameObject* root) {
    std::vector<Ref<GameObject>> changed;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        if (!o->activeInHierarchy_) return;
        o->activeInHierarchy_ = false;
        changed.push_back(o);
        for (GameObject* c : o->children_) mark(c);
    };
    mark(root);
    for (Ref<GameObject>& r : changed) {
        GameObject* o = r.get();
        // A disable hook may have reactivated this object; it then keeps its components live.
        if (!o || o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            deactivateComponent(c);
            // Deactivating the object stops routines even of disabled components, whereas
            // disabling a component alone leaves them running.
            stopRoutines(c);
        }
    }
}

GameObject* World::createObject(std::string name, GameObject* parent) {
    if (!LEAPRUN_EXPECT(!parent || isLiveHere(parent), "createObject: the parent is not a live object of this world"))
        parent = nullptr;
    auto* o = new GameObject(*this, std::move(name));
    o->inScene_ = true;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    // Needs inScene_ and the parent link set above, since both decide whether the object becomes
    // active.
    activeChanged(o);
    return o;
}

void World::destroy(GameObject* object) {
    if (!LEAPRUN_EXPECT(object, "destroy: no object") || object->destroying_) return;
    if (!LEAPRUN_EXPECT(isLiveHere(object),
                        str("refused to destroy ", object->name_, ": it is a template, not a scene object")))
        return;
    // Marks the whole tree, so a later destroy of a child returns at the first check and only this
    // root is queued.
    markDestroying(object);
    pendingDestroy_.push_back(object);
}

void World::destroy(GameObject* object, float delaySeconds) {
    if (!LEAPRUN_EXPECT(object, "destroy: no object")) return;
    if (!LEAPRUN_EXPECT(!std::isnan(delaySeconds), str("destroy: the delay for ", object->name_, " is not a number")))
        delaySeconds = 0;
    if (!(delaySeconds > 0)) {
        destroy(object);
        return;
    }
    // The object stays unmarked until due: a request at time 10 with a delay of 2.5 falls due at
    // 12.5, within kTimeEpsilon.
    timedDestroy_.push_back({object, time_.time + delaySeconds});
}

void World::destroy(Component* component) {
    if (!LEAPRUN_EXPECT(component, "destroy: no component") || component->removed_) return;
    if (!LEAPRUN_EXPECT(component->gameObject_ && isLiveHere(component->gameObject_),
                        "destroy: the component is not on a live object of this world"))
        return;
    // Set before the hook, so a destroy call from inside it returns early and the component is
    // queued once.
    component->removed_ = true;
    component->onDestroyRequested();
    stopRoutines(component);
    pendingComponentDestroy_.push_back(component);
}

void World::markDestroying(GameObject* o) {
    o->destroying_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->removed_) continue;
        c->removed_ = true;
        c->onDestroyRequested();
        stopRoutines(c);
    }
    for (GameObject* child : o->children_)
        if (!child->destroying_) markDestroying(child);
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!LEAPRUN_EXPECT(object, "dontDestroyOnLoad: no object")) return;
    // The mark sits on the root alone: for A/B/C, passing C marks A, and isPersistent then holds
    // for B too.
    GameObject* r = object->root();
    r->persistent_ = true;
}

bool World::isPersistent(const GameObject* object) const {
    const GameObject* r = object;
    while (r->parent_) r = r->parent_;
    return r->persistent_;
}

void World::runDeferredDestruction() {
    std::vector<GameObject*> due;
    std::erase_if(timedDestroy_, [&](const TimedDestroy& t) {
        if (time_.time + kTimeEpsilon < t.due) return false;
        if (GameObject* o = t.object.get()) due.push_back(o);
        return true;
    });
    // Done after the filtering, because destroy runs hooks that may add to timedDestroy_ while it
    // would still be walked.
    for (GameObject* o : due) destroy(o);
    // Destroy hooks may ask for more destruction: it goes in a further pass of the same frame.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Component*> components;
        // The exchange empties the member first, so requests made by hooks land in a fresh list
        // for the next pass. Components of dying objects are left out, as their object's teardown
        // handles them.
        for (Ref<Component>& ref : std::exchange(pendingComponentDestroy_, {}))
            if (Component* c = ref.get(); c && !c->gameObject_->destroying_) components.push_back(c);
        std::vector<GameObject*> roots;
        for (Ref<GameObject>& ref : std::exchange(pendingDestroy_, {}))
            if (GameObject* o = ref.get()) roots.push_back(o);
        tearDown(roots, components);
    }
}

void World::tearDown(const std::vector<GameObject*>& roots, const std::vector<Component*>& components) {
    // Every hook of the pass runs before anything is freed, so the pass's objects stay readable to the
    // destroy hooks of the others.
    for (GameObject* root : roots)
        if (!root->destroying_) markDestroying(root);
    for (Component* c : components) {
        if (c->freeing_) continue;
        c->freeing_ = true;
        runDestroyHooks(c);
    }
    std::vector<GameObject*> dead;
    for (GameObject* root : roots) gather(root, dead, true);
    // A hook may have put objects under dying ones: they go too.
    for (size_t i = 0; i < dead.size(); ++i)
        for (size_t k = 0; k < dead[i]->children_.size(); ++k) gather(dead[i]->children_[k], dead, true);
    release(dead, components);
}

void World::gather(GameObject* root, std::vector<GameObject*>& dead, bool runHooks) {
    // The whole tree is taken before its hooks run, so a child a hook moves elsewhere still goes.
    const size_t first = dead.size();
    collect(root, dead);
    if (!runHooks) return;
    if (!root->destroying_) markDestroying(root);
    for (size_t i = first; i < dead.size(); ++i) {
        GameObject* o = dead[i];
        for (size_t k = 0; k < o->components_.size(); ++k) runDestroyHooks(o->components_[k].get());
        // Cleared only after the object's own hooks, which still see it as active.
        o->activeInHierarchy_ = false;
    }
}

void World::collect(GameObject* o, std::vector<GameObject*>& dead) {
    // Keeps each object in the list once. If child C was queued before its parent P, C is gathered
    // first and P's walk skips it, giving C, P and one delete each.
    if (o->freeing_) return;
    o->freeing_ = true;
    dead.push_back(o);
    for (GameObject* child : o->children_) collect(child, dead);
}

// Disable comes before destroy, and a component that was never created gets neither hook.
void World::runDestroyHooks(Component* c) {
    deactivateComponent(c);
    if (c->created_) {
        c->created_ = false;
        c->onDestroy();
    }
}

void World::release(const std::vector<GameObject*>& dead, const std::vector<Component*>& components) {
    // Flags, then one pass over each list that may hold something of the pass.
    for (GameObject* o : dead)
        for (const auto& c : o->components_) c->freeing_ = true;
    auto componentGone = [](const Component* c) { return c->freeing_; };
    std::erase_if(updateList_, componentGone);
    std::erase_if(physicsList_, componentGone);
    std::erase_if(lateList_, componentGone);
    // Coroutine frames may hold their owner: they go while it is still there.
    scheduler_.releaseRoutinesOfFreed();

    std::vector<GameObject*> holders;  // live objects that lose a component or a child
    for (Component* c : components) holders.push_back(c->gameObject_);
    for (GameObject* o : dead)
        if (o->parent_ && !o->parent_->freeing_) holders.push_back(o->parent_);
    // A parent losing three children is listed three times; sorting brings the copies together so
    // it is filtered once.
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    for (GameObject* h : holders) {
        // Erasing the owning pointer frees a component destroyed on its own; those of dead objects
        // go with the object.
        std::erase_if(h->components_, [](const std::unique_ptr<Component>& c) { return c->freeing_; });
        std::erase_if(h->children_, [](const GameObject* c) { return c->freeing_; });
    }
    auto objectGone = [](const GameObject* o) { return o->freeing_; };
    std::erase_if(roots_, objectGone);
    std::erase_if(prototypes_, objectGone);
    // Must come last, since the filters above read freeing_ through these pointers.
    for (GameObject* o : dead) delete o;
}

void World::freeTrees(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> dead;
    for (GameObject* root : roots) gather(root, dead, false);
    release(dead, {});
}

// Only unlinks, running no hooks and leaving the activity flags alone. A parentless object may be
// in either list, and erasing from the other does nothing.
void World::detach(GameObject* o) {
    auto remove = [o](std::vector<GameObject*>& list) { std::erase(list, o); };
    if (o->parent_) remove(o->parent_->children_);
    else {
        remove(roots_);
        remove(prototypes_);
    }
    o->parent_ = nullptr;
}

}  // namespace leaprun
