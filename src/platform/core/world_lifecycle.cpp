// Object lifecycle: create, enable and disable as objects and components come and go in the live
// world, and destruction, requested at once and carried out at the end of the frame.
#include <functional>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

void World::componentAttached(Component* c) {
    GameObject* o = c->gameObject_;
    if (o->inScene_ && o->activeInHierarchy_) activateComponent(c);
}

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
        c->created_ = true;
        c->creationOrder_ = nextCreationOrder_++;
        c->onCreate();
        if (c->removed_ || !o->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        c->onEnable();
        queueStart(c);
    }
}

void World::deactivateComponent(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    c->onDisable();
}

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
        if (!o || !o->activeInHierarchy_) continue;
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
        if (!o || o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            deactivateComponent(c);
            stopRoutines(c);
        }
    }
}

GameObject* World::createObject(std::string name, GameObject* parent) {
    auto* o = new GameObject(*this, std::move(name));
    o->inScene_ = true;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    activeChanged(o);
    return o;
}

void World::destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    if (object->prototype_ || !object->inScene_) {
        Log::error(str("refused to destroy ", object->name_, ": it is a template, not a scene object"));
        return;
    }
    markDestroying(object);
    pendingDestroy_.push_back(object);
}

void World::destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (!(delaySeconds > 0)) {
        destroy(object);
        return;
    }
    timedDestroy_.push_back({object, time_.time + delaySeconds});
}

void World::destroy(Component* component) {
    if (!component || component->removed_) return;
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
    if (!object) return;
    GameObject* r = object->root();
    r->persistent_ = true;
}

bool World::isPersistent(const GameObject* object) const {
    const GameObject* r = object;
    while (r->parent_) r = r->parent_;
    return r->persistent_;
}

void World::runDeferredDestruction() {
    for (size_t i = 0; i < timedDestroy_.size();) {
        if (time_.time + kTimeEpsilon >= timedDestroy_[i].due) {
            GameObject* o = timedDestroy_[i].object.get();
            timedDestroy_.erase(timedDestroy_.begin() + static_cast<ptrdiff_t>(i));
            if (o) destroy(o);
        } else {
            ++i;
        }
    }
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroy_);
        for (Ref<Component>& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject* o = c->gameObject_;
            if (o->destroying_) continue;  // goes with its object
            deactivateComponent(c);
            if (c->created_) c->onDestroy();
            std::unordered_set<Component*> gone{c};
            auto drop = [&](std::vector<Component*>& list) {
                std::erase_if(list, [&](Component* x) { return gone.count(x) != 0; });
            };
            drop(updateList_);
            drop(physicsList_);
            drop(lateList_);
            std::erase_if(o->components_, [&](const std::unique_ptr<Component>& x) { return x.get() == c; });
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(pendingDestroy_);
        for (Ref<GameObject>& r : objects)
            if (GameObject* o = r.get()) destroyNow(o);
    }
}

void World::destroyNow(GameObject* root) {
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        tree.push_back(o);
        for (GameObject* c : o->children_) collect(c);
    };
    collect(root);
    if (!root->destroying_) markDestroying(root);
    for (GameObject* o : tree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            deactivateComponent(c);
            if (c->created_) {
                c->created_ = false;
                c->onDestroy();
            }
        }
        o->activeInHierarchy_ = false;
    }
    std::unordered_set<Component*> gone;
    for (GameObject* o : tree)
        for (const auto& c : o->components_) gone.insert(c.get());
    auto drop = [&](std::vector<Component*>& list) {
        std::erase_if(list, [&](Component* x) { return gone.count(x) != 0; });
    };
    drop(updateList_);
    drop(physicsList_);
    drop(lateList_);
    detach(root);
    freeTree(root);
}

void World::detach(GameObject* o) {
    auto remove = [o](std::vector<GameObject*>& list) { std::erase(list, o); };
    if (o->parent_) remove(o->parent_->children_);
    else {
        remove(roots_);
        remove(prototypes_);
    }
    o->parent_ = nullptr;
}

void World::freeTree(GameObject* o) {
    for (GameObject* c : o->children_) {
        c->parent_ = nullptr;
        freeTree(c);
    }
    o->children_.clear();
    if (o->parent_) {
        std::erase(o->parent_->children_, o);
        o->parent_ = nullptr;
    }
    std::erase(roots_, o);
    std::erase(prototypes_, o);
    scheduler_.stopAllOfObject(o);
    delete o;
}

}  // namespace leaprun
