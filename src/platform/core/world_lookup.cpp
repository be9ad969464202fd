// Searches of the live world by name, path, tag and type.
#include <functional>

#include "platform/core/world.h"

namespace leaprun {

// Searches the object trees from roots_ downward. Name and tag searches pass forEachObject a
// callback that returns false at the first match, which unwinds the whole recursive walk, while
// findPath compares root names itself and leaves the rest of the path to the object's own find.
// Duplicates resolve to the first in scene order.
void World::forEachObject(bool includeInactive, const std::function<bool(GameObject*)>& fn) const {
    std::function<bool(GameObject*)> walk = [&](GameObject* o) {
        // Skips the whole subtree, not just this object.
        if (!includeInactive && !o->activeInHierarchy_) return true;
        if (!fn(o)) return false;
        for (size_t i = 0; i < o->children_.size(); ++i)
            if (!walk(o->children_[i])) return false;
        return true;
    };
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!walk(roots_[i])) return;
}

GameObject* World::find(std::string_view name, bool includeInactive) const {
    if (name.find('/') != std::string_view::npos) return findPath(name, includeInactive);
    GameObject* found = nullptr;
    forEachObject(includeInactive, [&](GameObject* o) {
        if (o->name_ == name) found = o;
        return found == nullptr;
    });
    return found;
}

GameObject* World::findPath(std::string_view path, bool includeInactive) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != first) continue;
        // For "Root/Child/Leaf" the root must be named Root and is asked for "Child/Leaf". If that
        // fails, the loop tries the next root of the same name.
        GameObject* o = slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
        if (o && (includeInactive || o->activeInHierarchy_)) return o;
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject(false, [&](GameObject* o) {
        if (o->tag_ == tag) found = o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject(false, [&](GameObject* o) {
        if (o->tag_ == tag) out.push_back(o);
        return true;
    });
    return out;
}

}  // namespace leaprun
