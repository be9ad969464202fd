/*
 * Writes the state of a world as JSON and applies text assignments such as PATH:Type.field=VALUE
 * to component fields and static values. An assignment is split into path, target and value, its
 * object and field are looked up, and the value is parsed and loaded through a reader that
 * resolves references on the spot. Objects are searched in the live world or in staged trees,
 * depending on the entry point. Overrides report problems as returned text, where empty text alone
 * means no error, and a ContentError thrown while a value loads becomes such text.
 */
#include "platform/scene/state_dump.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/core/assets.h"
#include "platform/core/field_traits.h"
#include "platform/core/static_fields.h"
#include "platform/scene/scene_loader.h"

namespace leaprun {

Json dumpObject(const GameObject& o) {
    Json j;
    j["path"] = o.path();
    j["name"] = o.name();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["tag"] = o.tag();
    const std::string& layerName = Layers::layerToName(o.layer());
    // A layer without a name is written as its number, so readers of the dump must accept a string
    // or a number here.
    if (layerName.empty()) j["layer"] = o.layer();
    else j["layer"] = layerName;
    Vec3 p = o.position();
    Quat r = o.rotation();
    j["position"] = Json::array({p.x, p.y, p.z});
    j["rotation"] = Json::array({r.x, r.y, r.z, r.w});
    Json components = Json::array();
    for (const auto& c : o.components()) {
        const ComponentType& type = c->type();
        Json cj;
        cj["type"] = type.name;
        cj["enabled"] = c->enabled();
        // The key is left out for types without frame hooks, so its absence differs from an order
        // of 0.
        if (type.hasFrameHooks()) cj["updateOrder"] = type.updateOrder;
        Json fields = Json::object();
        dumpFields(type.self(c.get()), type.fields(), fields);
        cj["fields"] = std::move(fields);
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    return j;
}

Json dumpWorld(const World& world) {
    Json j;
    j["frame"] = world.time().frameCount;
    j["time"] = world.time().time;
    j["timeScale"] = world.timeScale();
    j["scene"] = world.activeSceneName();
    // Indexing a Json object inserts the key, so "level" is touched only once a record is found; a
    // scene without one has no such key.
    if (const LevelInfo* level = SceneLoader::levelInfo(world, world.activeSceneName()))
        FieldTraits<LevelInfo>::dump(*level, j["level"]);
    Json objects = Json::array();
    world.forEachObject(true, [&](GameObject* o) {
        objects.push_back(dumpObject(*o));
        return true;
    });
    j["objects"] = std::move(objects);
    j["updates"] = dumpUpdateOrder(world);
    j["statics"] = StaticFields::dump();
    return j;
}

// Null paths keep every component in the update order, while an empty list keeps none. The filter
// compares object pointers, so naming a parent does not include its children, and paths that match
// nothing are skipped.
Json dumpUpdateOrder(const World& world, const std::vector<std::string>* paths) {
    std::vector<const GameObject*> watched;
    if (paths)
        for (const std::string& p : *paths)
            if (const GameObject* o = world.findPath(p, true)) watched.push_back(o);
    Json order = Json::array();
    for (const Component* c : world.updateOrder()) {
        const GameObject* o = c->gameObject();
        if (paths && std::find(watched.begin(), watched.end(), o) == watched.end()) continue;
        order.push_back(o->path() + ":" + c->type().name);
    }
    return order;
}

// A path that matches nothing adds no entry, so results can't be paired with paths by index; a
// path given twice is dumped twice.
Json dumpObjects(const World& world, const std::vector<std::string>& paths) {
    Json objects = Json::array();
    for (const std::string& p : paths)
        if (GameObject* o = world.findPath(p, true)) objects.push_back(dumpObject(*o));
    return objects;
}

namespace {

using ObjectLookup = std::function<GameObject*(const std::string&)>;

// Resolves references at once, through the same look-up as the assignment's own path.
class LiveReader final : public FieldReader {
public:
    LiveReader(const ObjectLookup& lookup, std::string assignment) : lookup_(lookup), assignment_(std::move(assignment)) {}
    [[noreturn]] void fail(const std::string& message) override { throw ContentError(assignment_ + ": " + message); }
    // Nothing is deferred here: the look-up and the resolve callback both finish before this
    // returns. The callback reports failure as non-empty text, which is thrown as a ContentError.
    void deferReference(std::string path, std::function<std::string(GameObject*)> resolve) override {
        GameObject* o = lookup_(path);
        if (!o) fail("no object at \"" + path + "\"");
        std::string error = resolve(o);
        if (!error.empty()) fail(error);
    }
    std::shared_ptr<AssetBase> asset(std::type_index type, const std::string& path) override {
        std::string error;
        auto a = Assets::load(type, path, error);
        if (!a) fail(error);
        return a;
    }
    // The position inside a value isn't tracked, as errors are prefixed with the whole assignment
    // instead.
    void push(std::string_view) override {}
    void pop() override {}

private:
    // Held by reference, so the look-up must outlive the reader.
    const ObjectLookup& lookup_;
    std::string assignment_;
};

// Text that isn't valid JSON is taken as a plain string, so names need no quotes: 5 becomes a
// number, [1,2,3] an array and Player a string. A string that reads as JSON needs its quotes, as
// in "5".
Json overrideValue(const std::string& value) {
    Json j = Json::parse(value, nullptr, false);
    if (j.is_discarded()) j = value;
    return j;
}

struct Assignment {
    std::string target, value, path;  // path empty: a static value
};

// The first '=' ends the target, and the last ':' before it ends the path, so values may hold both
// signs. "Canvas/HUD:Look.text=a=b:c" gives path "Canvas/HUD", target "Look.text" and value
// "a=b:c". Without '=' there is no result.
std::optional<Assignment> splitAssignment(const std::string& assignment) {
    size_t eq = assignment.find('=');
    if (eq == std::string::npos) return std::nullopt;
    Assignment a{assignment.substr(0, eq), assignment.substr(eq + 1), {}};
    if (size_t colon = a.target.rfind(':'); colon != std::string::npos) {
        a.path = a.target.substr(0, colon);
        a.target = a.target.substr(colon + 1);
    }
    return a;
}

std::string applyStaticOverride(const std::string& assignment, const Assignment& a, const ObjectLookup& lookup) {
    size_t dot = a.target.find('.');
    if (dot == std::string::npos) {
        return "expected PATH:Type.field=VALUE or Type.field=VALUE, got \"" + assignment + "\"";
    }
    const StaticField* field = StaticFields::find(a.target.substr(0, dot), a.target.substr(dot + 1));
    if (!field) return "unknown static value \"" + a.target + "\"" + didYouMean(a.target, StaticFields::names());
    LiveReader reader(lookup, assignment);
    try {
        field->ops->load(field->address, overrideValue(a.value), reader);
    } catch (const ContentError& e) {
        return e.what();
    }
    return {};
}

// Type, component and field are all checked before the value is loaded, so a misspelt name changes
// nothing.
std::string applyObjectOverride(const std::string& assignment, const Assignment& a, GameObject* o,
                                const ObjectLookup& lookup) {
    size_t dot = a.target.find('.');
    if (dot == std::string::npos) return "expected PATH:Type.field=VALUE, got \"" + assignment + "\"";
    std::string typeName = a.target.substr(0, dot), fieldName = a.target.substr(dot + 1);
    const ComponentType* type = ComponentRegistry::find(typeName);
    if (!type) {
        return "unknown component type \"" + typeName + "\"" + didYouMean(typeName, ComponentRegistry::names());
    }
    Component* c = nullptr;
    // The first match wins, so a second component of the same type on this object can't be
    // reached.
    for (const auto& comp : o->components())
        if (type->isInstance(comp.get())) {
            c = comp.get();
            break;
        }
    if (!c) return a.path + " has no " + typeName;
    const FieldInfo* field = type->field(fieldName);
    if (!field) {
        return "unknown field \"" + typeName + "." + fieldName + "\"" + didYouMean(fieldName, type->fieldNames());
    }
    if (field->runtime) return typeName + "." + fieldName + " is set by the game, not by content";
    LiveReader reader(lookup, assignment);
    try {
        field->ops->load(field->at(type->self(c)), overrideValue(a.value), reader);
    } catch (const ContentError& e) {
        return e.what();
    }
    // Reached only after a successful load; a ContentError returns before the component is
    // notified.
    c->onFieldsChanged();
    return {};
}

// The first path segment must equal a root's name and the rest is searched below it:
// "Canvas/HUD/Coins" looks for "HUD/Coins" under "Canvas". If that fails, later roots of the same
// name are still tried.
GameObject* findInTrees(const std::vector<GameObject*>& roots, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name() != first) continue;
        if (GameObject* o = slash == std::string_view::npos ? r : r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

}  // namespace

std::string applyFieldOverride(World& world, const std::string& assignment) {
    std::optional<Assignment> a = splitAssignment(assignment);
    if (!a) return "expected PATH:Type.field=VALUE, got \"" + assignment + "\"";
    const ObjectLookup lookup = [&](const std::string& path) { return world.findPath(path, true); };
    if (a->path.empty()) return applyStaticOverride(assignment, *a, lookup);
    GameObject* o = world.findPath(a->path, true);
    if (!o) return "unknown object path \"" + a->path + "\"";
    return applyObjectOverride(assignment, *a, o, lookup);
}

// Checks the form only: true for a non-empty path before the target, whether or not such an object
// exists.
bool namesObject(const std::string& assignment) {
    std::optional<Assignment> a = splitAssignment(assignment);
    return a && !a->path.empty();
}

// Empty text with applied false means the assignment was not handled here, because it is
// malformed, names a static value or matches no staged object. Callers must read applied before
// taking empty text as success.
std::string applyStagedOverride(World& world, const std::vector<GameObject*>& staged, const std::string& assignment,
                                bool& applied) {
    applied = false;
    std::optional<Assignment> a = splitAssignment(assignment);
    if (!a || a->path.empty()) return {};
    GameObject* o = findInTrees(staged, a->path);
    if (!o) return {};
    // References may name objects of the same scene (not live yet) or live ones.
    const ObjectLookup lookup = [&](const std::string& path) {
        // Staged objects come first, so they win over a live object at the same path.
        GameObject* found = findInTrees(staged, path);
        return found ? found : world.findPath(path, true);
    };
    // Set before the attempt, so it stays true when the override then returns an error: the object
    // was found, even if the value was refused.
    applied = true;
    return applyObjectOverride(assignment, *a, o, lookup);
}

}  // namespace leaprun
