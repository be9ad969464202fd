// Staged objects, prototypes and copies, their adoption into the live world, and scene switching.
#include <functional>

#include "platform/core/checks.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

// Puts the new object under its staged parent and in no list of the world. The caller of a
// top-level object must therefore keep the pointer until it passes it to adopt or discardStaged.
// The prototype flag is read from the parent at this moment, so a parent must be marked before its
// children are made.
GameObject* World::createStagedObject(std::string name, GameObject* parent) {
    auto* o = new GameObject(*this, std::move(name));
    if (parent) {
        o->parent_ = parent;
        o->prototype_ = parent->prototype_;
        parent->children_.push_back(o);
    }
    return o;
}

// Sets the flag before returning, so every child later made under this object through
// createStagedObject takes it over.
GameObject* World::createPrototype(std::string name) {
    auto* o = new GameObject(*this, std::move(name));
    o->prototype_ = true;
    prototypes_.push_back(o);
    return o;
}

void World::adopt(const std::vector<GameObject*>& staged) {
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->inScene_ = true;
        o->prototype_ = false;
        for (GameObject* c : o->children_) mark(c);
    };
    // All entries are checked before any is changed: one bad entry leaves the whole batch staged
    // and still in the caller's hands.
    for (GameObject* r : staged) {
        if (!LEAPRUN_EXPECT(r && !r->inScene_ && !r->parent_ && r->world_ == this,
                            "adopt: not a staged top-level object of this world"))
            return;
    }
    for (GameObject* r : staged) {
        mark(r);
        roots_.push_back(r);
    }
    // Activation comes last, when every root of the batch is already marked and listed, so code
    // that runs on activation can find its siblings.
    activateTrees(staged);
}

void World::discardStaged(const std::vector<GameObject*>& staged) {
    freeTrees(staged);
}

// First of the two copying passes: builds the objects and blank components, and notes each
// original with its copy in map and pairs. Component fields are left for copyStaged. The scene and
// persistent flags are not copied, and the prototype flag comes from the new parent, so a copy of
// a prototype is not itself marked as one.
GameObject* World::cloneTree(GameObject* original, GameObject* parent, CopyMap& map,
                             std::vector<std::pair<Component*, Component*>>& pairs) {
    auto* copy = new GameObject(*this, original->name_);
    copy->tag_ = original->tag_;
    copy->layer_ = original->layer_;
    copy->activeSelf_ = original->activeSelf_;
    copy->localPosition_ = original->localPosition_;
    copy->localRotation_ = original->localRotation_;
    copy->localScale_ = original->localScale_;
    map.map[original] = copy;
    if (parent) {
        copy->prototype_ = parent->prototype_;
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    }
    for (const auto& c : original->components_) {
        const ComponentType& type = c->type();
        // A component type without a create function is left out of the copy, with an error, and
        // the rest of the tree is still copied. It enters neither map nor pairs.
        if (!type.create) {
            Log::error(str("cannot copy the component ", type.name, " of ", original->name_));
            continue;
        }
        std::unique_ptr<Component> made = type.create();
        if (!made) continue;
        Component* raw = made.get();
        raw->gameObject_ = copy;
        raw->type_ = &type;
        // Written straight to the field, as the copy is not live yet.
        raw->enabled_ = c->enabled_;
        copy->components_.push_back(std::move(made));
        map.map[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (GameObject* child : original->children_) cloneTree(child, copy, map, pairs);
    return copy;
}

GameObject* World::copyStaged(GameObject* original, GameObject* stagedParent) {
    if (!LEAPRUN_EXPECT(original, "copyStaged: no original to copy")) return nullptr;
    CopyMap map;
    std::vector<std::pair<Component*, Component*>> pairs;
    GameObject* copy = cloneTree(original, stagedParent, map, pairs);
    // Second pass. Fields are copied only once the map covers the whole tree, because a component
    // on the root may refer to a child that cloneTree reaches later.
    for (auto& [from, to] : pairs) {
        const ComponentType& type = from->type();
        copyFields(type.self(to), type.self(from), type.fields(), map);
    }
    return copy;
}

GameObject* World::copyPrototype(GameObject* original) {
    GameObject* copy = copyStaged(original);
    if (!copy) return nullptr;
    // copyStaged was given no parent to take the prototype flag from, so the whole copied tree is
    // marked here.
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->prototype_ = true;
        for (GameObject* c : o->children_) mark(c);
    };
    mark(copy);
    prototypes_.push_back(copy);
    return copy;
}

GameObject* World::instantiate(GameObject* original, GameObject* parent) {
    if (!LEAPRUN_EXPECT(original, "instantiate: no original to copy")) return nullptr;
    // A parent that is not live here does not stop the copy: it becomes a root instead.
    if (!LEAPRUN_EXPECT(!parent || isLiveHere(parent), "instantiate: the parent is not a live object of this world"))
        parent = nullptr;
    GameObject* copy = copyStaged(original);
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->inScene_ = true;
        for (GameObject* c : o->children_) mark(c);
    };
    mark(copy);
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    } else {
        roots_.push_back(copy);
    }
    // Only now is the copy marked, attached and in the lists, which whatever activation runs may
    // depend on.
    activeChanged(copy);
    return copy;
}

GameObject* World::instantiate(GameObject* original, Vec3 position, Quat rotation, GameObject* parent) {
    if (!LEAPRUN_EXPECT(original, "instantiate: no original to copy")) return nullptr;
    if (!LEAPRUN_EXPECT(position.isFinite() && rotation.isFinite(),
                        str("instantiate: a non-finite position or rotation for a copy of ", original->name_)))
        return nullptr;
    // Place the copy before it comes alive, so its create and enable hooks see where it stands.
    bool wasActive = original->activeSelf_;
    // cloneTree copies this flag, so the original is switched off just for the copying and
    // restored right after it.
    original->activeSelf_ = false;
    GameObject* copy = instantiate(original, parent);
    original->activeSelf_ = wasActive;
    copy->setPosition(position);
    copy->setRotation(rotation);
    // A copy of an inactive original stays inactive; otherwise this is the step that brings it to
    // life, already in place under its parent.
    copy->setActive(wasActive);
    return copy;
}

// Returns a root object that is switched off even if the original is on; the caller turns it on
// when it is ready.
GameObject* World::instantiateInactive(GameObject* original, Vec3 position, Quat rotation) {
    if (!LEAPRUN_EXPECT(original, "instantiateInactive: no original to copy")) return nullptr;
    if (!LEAPRUN_EXPECT(position.isFinite() && rotation.isFinite(),
                        str("instantiateInactive: a non-finite position or rotation for a copy of ", original->name_)))
        return nullptr;
    // The copy takes the original's active flag: cleared for the copy, so no hook of the copy runs.
    bool wasActive = original->activeSelf_;
    original->activeSelf_ = false;
    GameObject* copy = instantiate(original, nullptr);
    original->activeSelf_ = wasActive;
    copy->setPosition(position);
    copy->setRotation(rotation);
    return copy;
}

// Gives the first match, or -1 when the name is not listed.
int World::sceneIndex(std::string_view name) const {
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i] == name) return static_cast<int>(i);
    return -1;
}

SceneLoadHandle World::loadScene(const std::string& name, bool background) {
    if (sceneIndex(name) < 0) {
        Log::error(str("scene \"", name, "\" is not in the scene list"));
        return {};
    }
    if (pendingLoad_) Log::warning(str("scene load of ", pendingLoad_->name, " replaced by ", name));
    // Only records the request; completeSceneLoad does the work. Asked for at frame 100, a plain
    // load is ready at frame 101 and a background one at 102. There is one pending slot, so a
    // newer request takes the place of an older one.
    pendingLoad_ = PendingLoad{nextLoadId_++, name, time_.frameCount + (background ? 2u : 1u)};
    return {pendingLoad_->id};
}

SceneLoadHandle World::loadScene(int buildIndex, bool background) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) {
        Log::error(str("no scene with build index ", buildIndex));
        return {};
    }
    return loadScene(sceneList_[static_cast<size_t>(buildIndex)], background);
}

void World::completeSceneLoad() {
    if (!pendingLoad_ || time_.frameCount < pendingLoad_->readyFrame) return;
    PendingLoad load = *pendingLoad_;
    // Cleared before building and switching, so a loadScene called by a hook during the switch is
    // kept as the next request.
    pendingLoad_.reset();
    if (!sceneSource_) {
        lastLoadError_ = "no scene source";
        Log::error(str("cannot load scene ", load.name, ": no scene source"));
        lastCompletedLoad_ = load.id;
        return;
    }
    std::vector<GameObject*> staged;
    try {
        staged = sceneSource_->build(*this, load.name);
    } catch (const ContentError& e) {
        lastLoadError_ = e.what();
        Log::error(e.what());
        // A failed load also counts as completed, so code waiting for this id does not wait
        // forever. The old scene stays, since nothing has been torn down yet.
        lastCompletedLoad_ = load.id;
        return;
    }
    switchScene(std::move(staged), load.name);
    lastCompletedLoad_ = load.id;
}

void World::loadSceneNow(const std::string& name) {
    // Switching frees the old scene, whose hooks may be running now: inside a frame, loadScene.
    if (!LEAPRUN_EXPECT(!inFrame_, str("loadSceneNow(", name, ") inside a frame: use loadScene"))) return;
    if (!sceneSource_) throw ContentError("no scene source to load " + name);
    // Building comes before the switch: a ContentError goes to the caller and leaves the old scene
    // in place. Neither the scene list nor a pending load is consulted.
    std::vector<GameObject*> staged = sceneSource_->build(*this, name);
    switchScene(std::move(staged), name);
}

void World::switchScene(std::vector<GameObject*> staged, const std::string& name) {
    std::vector<GameObject*> old;
    for (GameObject* r : roots_)
        if (!r->persistent_) old.push_back(r);
    // The old roots go before the new ones are adopted, and the name is set in between, so objects
    // that wake up in adopt already see the new scene's name. Persistent roots stay in roots_
    // throughout.
    tearDown(old, {});
    activeSceneName_ = name;
    lastLoadError_.clear();
    adopt(staged);
}

}  // namespace leaprun
