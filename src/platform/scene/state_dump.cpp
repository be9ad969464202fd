#include "platform/scene/state_dump.h"

#include <algorithm>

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

Json dumpObjects(const World& world, const std::vector<std::string>& paths) {
    Json objects = Json::array();
    for (const std::string& p : paths)
        if (GameObject* o = world.findPath(p, true)) objects.push_back(dumpObject(*o));
    return objects;
}

namespace {

// Resolves references at once against the live world.
class LiveReader final : public FieldReader {
public:
    LiveReader(World& world, std::string assignment) : world_(world), assignment_(std::move(assignment)) {}
    [[noreturn]] void fail(const std::string& message) override { throw ContentError(assignment_ + ": " + message); }
    void deferReference(std::string path, std::function<std::string(GameObject*)> resolve) override {
        GameObject* o = world_.findPath(path, true);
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
    void push(std::string_view) override {}
    void pop() override {}

private:
    World& world_;
    std::string assignment_;
};

}  // namespace

namespace {

Json overrideValue(const std::string& value) {
    Json j = Json::parse(value, nullptr, false);
    if (j.is_discarded()) j = value;
    return j;
}

std::string applyStaticOverride(World& world, const std::string& assignment, const std::string& target,
                                const std::string& value) {
    size_t dot = target.find('.');
    if (dot == std::string::npos) {
        return "expected PATH:Type.field=VALUE or Type.field=VALUE, got \"" + assignment + "\"";
    }
    const StaticField* field = StaticFields::find(target.substr(0, dot), target.substr(dot + 1));
    if (!field) return "unknown static value \"" + target + "\"" + didYouMean(target, StaticFields::names());
    LiveReader reader(world, assignment);
    try {
        field->ops->load(field->address, overrideValue(value), reader);
    } catch (const ContentError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

std::string applyFieldOverride(World& world, const std::string& assignment) {
    size_t eq = assignment.find('=');
    if (eq == std::string::npos) return "expected PATH:Type.field=VALUE, got \"" + assignment + "\"";
    std::string target = assignment.substr(0, eq), value = assignment.substr(eq + 1);
    size_t colon = target.rfind(':');
    if (colon == std::string::npos) return applyStaticOverride(world, assignment, target, value);
    std::string path = target.substr(0, colon), typeField = target.substr(colon + 1);
    size_t dot = typeField.find('.');
    if (dot == std::string::npos) return "expected PATH:Type.field=VALUE, got \"" + assignment + "\"";
    std::string typeName = typeField.substr(0, dot), fieldName = typeField.substr(dot + 1);
    GameObject* o = world.findPath(path, true);
    if (!o) return "unknown object path \"" + path + "\"";
    const ComponentType* type = ComponentRegistry::find(typeName);
    if (!type) {
        return "unknown component type \"" + typeName + "\"" + didYouMean(typeName, ComponentRegistry::names());
    }
    Component* c = nullptr;
    for (const auto& comp : o->components())
        if (type->isInstance(comp.get())) {
            c = comp.get();
            break;
        }
    if (!c) return path + " has no " + typeName;
    const FieldInfo* field = type->field(fieldName);
    if (!field) {
        return "unknown field \"" + typeName + "." + fieldName + "\"" + didYouMean(fieldName, type->fieldNames());
    }
    if (field->runtime) return typeName + "." + fieldName + " is set by the game, not by content";
    LiveReader reader(world, assignment);
    try {
        field->ops->load(field->at(type->self(c)), overrideValue(value), reader);
    } catch (const ContentError& e) {
        return e.what();
    }
    c->onFieldsChanged();
    return {};
}

}  // namespace leaprun
