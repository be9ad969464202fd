#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cassert>
#include <fstream>
#include <unordered_map>

#include "platform/core/assets.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"

namespace leaprun {

namespace {

// Templates already built for a world, by content path.
class TemplateCache final : public EngineSystem {
public:
    std::unordered_map<std::string, Ref<GameObject>> prototypes;
    std::vector<std::string> loading;  // the chain of templates being built, for cycle errors
};
LEAPRUN_SYSTEM(TemplateCache);

struct Deferred {
    std::string pointer;
    std::string path;
    std::function<std::string(GameObject*)> resolve;
};

class Build;

class ContentReader final : public FieldReader {
public:
    explicit ContentReader(Build& build) : build_(build) {}
    [[noreturn]] void fail(const std::string& message) override;
    void deferReference(std::string path, std::function<std::string(GameObject*)> resolve) override;
    std::shared_ptr<AssetBase> asset(std::type_index type, const std::string& path) override;
    void push(std::string_view key) override { pointer_.push(key); }
    void pop() override { pointer_.pop(); }
    std::string pointer() const { return pointer_.str(); }

private:
    Build& build_;
    JsonPointer pointer_;
};

// One file being built: a scene (its objects become staged roots) or a template (one prototype root).
class Build {
public:
    Build(World& world, SceneLoader& loader, TemplateCache& cache, std::string file, bool isTemplate)
        : world(world), loader(loader), cache(cache), file(std::move(file)), isTemplate(isTemplate), reader(*this) {}

    World& world;
    SceneLoader& loader;
    TemplateCache& cache;
    std::string file;
    bool isTemplate;
    ContentReader reader;
    std::vector<GameObject*> roots;
    std::vector<Deferred> deferred;
    size_t objectCount = 0;

    [[noreturn]] void fail(const std::string& message) {
        throw ContentError(file + ": at " + reader.pointer() + ": " + message);
    }

    struct Scope {
        ContentReader& r;
        Scope(ContentReader& reader, std::string_view key) : r(reader) { r.push(key); }
        ~Scope() { r.pop(); }
    };

    GameObject* buildObject(const Json& j, GameObject* parent, int depth);
    // The prototype at a template path this file names: a path that is no template's (outside the
    // content folder, missing) is this file's fault and named at the place that holds it.
    GameObject* templateAt(const std::string& path);
    void buildComponents(GameObject* o, const Json& list);
    void applyOverrides(GameObject* root, const Json& set);
    void resolveReferences();
    GameObject* resolvePath(const std::string& path) const;
    // Top-level objects by name, in file order, so that resolving a reference does not scan every root
    // (a scene of thousands of objects referring to each other would otherwise cost the square of that).
    std::unordered_map<std::string_view, std::vector<GameObject*>> rootsByName;
    std::vector<std::string> allPaths() const;
};

void ContentReader::fail(const std::string& message) { build_.fail(message); }

void ContentReader::deferReference(std::string path, std::function<std::string(GameObject*)> resolve) {
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) {
        GameObject* proto = build_.templateAt(path);
        std::string error = resolve(proto);
        if (!error.empty()) fail(error);
        return;
    }
    build_.deferred.push_back({pointer(), std::move(path), std::move(resolve)});
}

std::shared_ptr<AssetBase> ContentReader::asset(std::type_index type, const std::string& path) {
    std::string error;
    std::shared_ptr<AssetBase> a = Assets::load(type, path, error);
    if (!a) fail(error);
    return a;
}

const std::vector<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position",
                                              "rotation", "scale",   "components", "children", "template", "set"};

void Build::buildComponents(GameObject* o, const Json& list) {
    Scope s(reader, "components");
    if (!list.is_array()) fail("expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        Scope item(reader, std::to_string(i));
        const Json& c = list[i];
        if (!c.is_object()) fail("expected a component object");
        auto typeIt = c.find("type");
        if (typeIt == c.end() || !typeIt->is_string()) fail("a component needs a \"type\"");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const ComponentType* type = ComponentRegistry::find(typeName);
        if (!type || !type->create) {
            Scope t(reader, "type");
            fail("unknown component type \"" + typeName + "\"" + didYouMean(typeName, ComponentRegistry::names()));
        }
        Component* component = o->addComponent(typeName);
        if (auto en = c.find("enabled"); en != c.end()) {
            Scope e(reader, "enabled");
            if (!en->is_boolean()) fail("expected true or false");
            component->setEnabled(en->get<bool>());
        }
        loadFields(type->self(component), type->fields(), c, reader, type->name, {"type", "enabled"});
    }
}

GameObject* Build::buildObject(const Json& j, GameObject* parent, int depth) {
    if (!j.is_object()) fail("expected an object definition");
    if (depth > SceneLoader::kMaxDepth) fail("objects nested deeper than " + std::to_string(SceneLoader::kMaxDepth));
    if (++objectCount > SceneLoader::kMaxObjects) fail("more than " + std::to_string(SceneLoader::kMaxObjects) + " objects");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) != kObjectKeys.end()) continue;
        Scope s(reader, it.key());
        fail("unknown key \"" + it.key() + "\"" + didYouMean(it.key(), kObjectKeys));
    }
    GameObject* o = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
        Scope s(reader, "template");
        if (!t->is_string()) fail("expected a template's content path");
        if (isTemplate && !parent) fail("a template's root cannot itself be a template instance");
        o = world.copyStaged(templateAt(t->get<std::string>()), parent);
    } else {
        std::string name = "Object";
        if (auto n = j.find("name"); n != j.end()) {
            Scope s(reader, "name");
            FieldTraits<std::string>::load(name, *n, reader);
        }
        if (parent) o = world.createStagedObject(name, parent);
        else if (isTemplate) o = world.createPrototype(name);
        else o = world.createStagedObject(name);
    }
    if (!parent) roots.push_back(o);
    if (auto n = j.find("name"); n != j.end() && j.contains("template")) {
        Scope s(reader, "name");
        std::string name;
        FieldTraits<std::string>::load(name, *n, reader);
        o->setName(name);
    }
    if (auto v = j.find("tag"); v != j.end()) {
        Scope s(reader, "tag");
        std::string tag;
        FieldTraits<std::string>::load(tag, *v, reader);
        o->setTag(tag);
    }
    if (auto v = j.find("layer"); v != j.end()) {
        Scope s(reader, "layer");
        if (v->is_string()) {
            int layer = Layers::nameToLayer(v->get<std::string>());
            if (layer < 0) {
                fail("unknown layer \"" + v->get<std::string>() + "\"" + didYouMean(v->get<std::string>(), Layers::names()));
            }
            o->setLayer(layer);
        } else {
            int layer = 0;
            FieldTraits<int>::load(layer, *v, reader);
            if (layer < 0 || layer > 31) fail("a layer is a name or a number from 0 to 31");
            o->setLayer(layer);
        }
    }
    if (auto v = j.find("active"); v != j.end()) {
        Scope s(reader, "active");
        bool active = true;
        FieldTraits<bool>::load(active, *v, reader);
        o->setActive(active);  // staged: no hooks run until the scene is adopted
    }
    if (auto v = j.find("position"); v != j.end()) {
        Scope s(reader, "position");
        Vec3 p;
        FieldTraits<Vec3>::load(p, *v, reader);
        o->setLocalPosition(p);
    }
    if (auto v = j.find("rotation"); v != j.end()) {
        Scope s(reader, "rotation");
        Quat q;
        FieldTraits<Quat>::load(q, *v, reader);
        o->setLocalRotation(q);
    }
    if (auto v = j.find("scale"); v != j.end()) {
        Scope s(reader, "scale");
        Vec3 sc;
        FieldTraits<Vec3>::load(sc, *v, reader);
        o->setLocalScale(sc);
    }
    if (auto v = j.find("components"); v != j.end()) buildComponents(o, *v);
    if (auto v = j.find("children"); v != j.end()) {
        Scope s(reader, "children");
        if (!v->is_array()) fail("expected an array of children");
        for (size_t i = 0; i < v->size(); ++i) {
            Scope item(reader, std::to_string(i));
            buildObject((*v)[i], o, depth + 1);
        }
    }
    if (auto v = j.find("set"); v != j.end()) {
        Scope s(reader, "set");
        if (!j.contains("template")) fail("\"set\" overrides fields of a template instance only");
        applyOverrides(o, *v);
    }
    return o;
}

GameObject* Build::templateAt(const std::string& path) {
    if (auto it = cache.prototypes.find(path); it == cache.prototypes.end() || !it->second) {
        std::string error;
        if (Assets::resolve(path, error).empty()) fail(error);
    }
    return loader.loadTemplate(world, path);
}

void Build::applyOverrides(GameObject* root, const Json& set) {
    if (!set.is_object()) fail("expected an object of \"[path:]Type.field\": value");
    for (auto it = set.begin(); it != set.end(); ++it) {
        Scope s(reader, it.key());
        const std::string& key = it.key();
        std::string path, rest = key;
        if (size_t colon = key.rfind(':'); colon != std::string::npos) {
            path = key.substr(0, colon);
            rest = key.substr(colon + 1);
        }
        size_t dot = rest.find('.');
        if (dot == std::string::npos) fail("an override is \"[path:]Type.field\", got \"" + key + "\"");
        std::string typeName = rest.substr(0, dot), fieldName = rest.substr(dot + 1);
        GameObject* target = path.empty() ? root : root->find(path);
        if (!target) fail("the template has no object at \"" + path + "\"");
        const ComponentType* type = ComponentRegistry::find(typeName);
        if (!type) {
            fail("unknown component type \"" + typeName + "\"" + didYouMean(typeName, ComponentRegistry::names()));
        }
        Component* component = nullptr;
        for (const auto& c : target->components())
            if (type->isInstance(c.get())) {
                component = c.get();
                break;
            }
        if (!component) fail(target->name() + " has no " + typeName);
        const FieldInfo* field = type->field(fieldName);
        if (!field) {
            std::vector<std::string> names;
            for (const FieldInfo& f : type->fields())
                if (!f.runtime) names.push_back(f.name);
            fail(typeName + " has no field \"" + fieldName + "\"" + didYouMean(fieldName, names));
        }
        if (field->runtime) fail(typeName + "." + fieldName + " is set by the game, not by content");
        field->ops->load(field->at(type->self(component)), it.value(), reader);
    }
}

GameObject* Build::resolvePath(const std::string& path) const {
    if (isTemplate) {
        GameObject* root = roots.empty() ? nullptr : roots.front();
        if (!root) return nullptr;
        if (path.empty() || path == ".") return root;
        return root->find(path);
    }
    size_t slash = path.find('/');
    auto named = rootsByName.find(std::string_view(path).substr(0, slash));
    if (named == rootsByName.end()) return nullptr;
    for (GameObject* r : named->second) {
        GameObject* o = slash == std::string::npos ? r : r->find(path.substr(slash + 1));
        if (o) return o;
    }
    return nullptr;
}

std::vector<std::string> Build::allPaths() const {
    std::vector<std::string> out;
    std::function<void(GameObject*, const std::string&)> walk = [&](GameObject* o, const std::string& prefix) {
        std::string p = prefix.empty() ? o->name() : prefix + "/" + o->name();
        out.push_back(p);
        for (GameObject* c : o->children()) walk(c, p);
    };
    if (isTemplate) {
        if (!roots.empty())
            for (GameObject* c : roots.front()->children()) walk(c, "");
    } else {
        for (GameObject* r : roots) walk(r, "");
    }
    return out;
}

void Build::resolveReferences() {
    rootsByName.clear();
    for (GameObject* r : roots) rootsByName[r->name()].push_back(r);
    for (Deferred& d : deferred) {
        GameObject* target = resolvePath(d.path);
        std::string error;
        if (!target) {
            error = "no object at \"" + d.path + "\"" + didYouMean(d.path, allPaths());
        } else {
            error = d.resolve(target);
        }
        if (!error.empty()) throw ContentError(file + ": at " + d.pointer + ": " + error);
    }
}

}  // namespace

SceneLoader::SceneLoader(std::string contentDir) : contentDir_(std::move(contentDir)) {}

std::string SceneLoader::scenePath(const std::string& sceneName) const {
    return contentDir_ + "/scenes/" + sceneName + ".json";
}

void SceneLoader::loadProject(World& world) {
    assert(!contentDir_.empty() && "a project is loaded from a content folder");
    Assets::setContentRoot(contentDir_);
    const std::string layersFile = contentDir_ + "/layers.json";
    std::ifstream probe(layersFile);
    if (probe) {
        Json layers = parseContentJson(readContentFile(layersFile), layersFile);
        if (!layers.is_object() || !layers.contains("layers") || !layers["layers"].is_object())
            throw ContentError(layersFile + ": at /: expected {\"layers\": {\"Name\": number, ...}}");
        Layers::reset();
        for (auto it = layers["layers"].begin(); it != layers["layers"].end(); ++it) {
            if (!it.value().is_number_integer() || it.value().get<int>() < 0 || it.value().get<int>() > 31) {
                JsonPointer at;
                at.push("layers");
                at.push(it.key());
                throw ContentError(layersFile + ": at " + at.str() + ": a layer number is from 0 to 31");
            }
            Layers::setName(it.value().get<int>(), it.key());
        }
    }
    const std::string inputFile = contentDir_ + "/input.json";
    if (std::ifstream(inputFile))
        world.input().setBindings(readActionBindings(parseContentJson(readContentFile(inputFile), inputFile), inputFile));
    const std::string scenesFile = contentDir_ + "/scenes.json";
    Json scenes = parseContentJson(readContentFile(scenesFile), scenesFile);
    if (!scenes.is_object() || !scenes.contains("scenes") || !scenes["scenes"].is_array())
        throw ContentError(scenesFile + ": at /: expected {\"scenes\": [\"Name\", ...]}");
    sceneNames_.clear();
    for (size_t i = 0; i < scenes["scenes"].size(); ++i) {
        const Json& n = scenes["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty() || n.get<std::string>().find('/') != std::string::npos ||
            n.get<std::string>().find("..") != std::string::npos)
            throw ContentError(scenesFile + ": at /scenes/" + std::to_string(i) + ": expected a scene name");
        sceneNames_.push_back(n.get<std::string>());
    }
    world.setSceneList(sceneNames_);
    world.setSceneSource(this);
}

std::vector<GameObject*> SceneLoader::build(World& world, const std::string& sceneName) {
    assert(!contentDir_.empty() && "scenes are built from a content folder");
    const std::string file = scenePath(sceneName);
    return buildFromText(world, readContentFile(file), "scenes/" + sceneName + ".json");
}

std::vector<GameObject*> SceneLoader::buildFromText(World& world, const std::string& text, const std::string& fileName) {
    TemplateCache& cache = world.systemOf<TemplateCache>();
    Build b(world, *this, cache, fileName, false);
    try {
        // Each object is built as soon as it has been read and its text dropped: a level of thousands
        // of objects never holds its whole document, whose freeing used to cost as much as the parse.
        bool inObjects = false, sawObjects = false;
        size_t index = 0;
        auto onValue = [&](int depth, Json::parse_event_t event, Json& parsed) {
            using Event = Json::parse_event_t;
            if (depth == 1 && event == Event::key) {
                const std::string& key = parsed.get_ref<const std::string&>();
                Build::Scope s(b.reader, key);
                if (key != "objects") b.fail("unknown key \"" + key + "\"; a scene file has only \"objects\"");
                if (sawObjects) b.fail("\"objects\" is given twice");
                sawObjects = true;
            } else if (depth == 1 && event == Event::array_start) {
                inObjects = sawObjects;
            } else if (depth == 1 && event == Event::array_end) {
                inObjects = false;
            } else if (depth == 2 && inObjects &&
                       (event == Event::object_end || event == Event::array_end || event == Event::value)) {
                Build::Scope s(b.reader, "objects");
                Build::Scope item(b.reader, std::to_string(index++));
                b.buildObject(parsed, nullptr, 0);
                return false;
            }
            return true;
        };
        Json doc = parseContentJson(text, fileName, onValue);
        if (!doc.is_object()) b.fail("a scene file is an object with \"objects\"");
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) b.fail("a scene file needs an array \"objects\"");
        b.resolveReferences();
    } catch (const ContentError&) {
        world.discardStaged(b.roots);
        throw;
    }
    return b.roots;
}

GameObject* SceneLoader::loadTemplate(World& world, const std::string& contentPath) {
    TemplateCache& cache = world.systemOf<TemplateCache>();
    if (auto it = cache.prototypes.find(contentPath); it != cache.prototypes.end())
        if (GameObject* p = it->second.get()) return p;
    if (std::find(cache.loading.begin(), cache.loading.end(), contentPath) != cache.loading.end()) {
        std::string chain;
        for (const auto& t : cache.loading) chain += t + " -> ";
        throw ContentError(contentPath + ": template cycle: " + chain + contentPath);
    }
    if (cache.loading.size() >= static_cast<size_t>(kMaxTemplateNesting))
        throw ContentError(contentPath + ": templates nested deeper than " + std::to_string(kMaxTemplateNesting));
    std::string error;
    std::string full = Assets::resolve(contentPath, error);
    if (full.empty()) throw ContentError(contentPath + ": " + error);
    cache.loading.push_back(contentPath);
    Build b(world, *this, cache, contentPath, true);
    try {
        Json doc = parseContentJson(readContentFile(full), contentPath);
        b.buildObject(doc, nullptr, 0);
        b.resolveReferences();
    } catch (const ContentError&) {
        cache.loading.pop_back();
        world.discardStaged(b.roots);
        throw;
    }
    cache.loading.pop_back();
    GameObject* root = b.roots.front();
    cache.prototypes[contentPath] = root;
    return root;
}

}  // namespace leaprun
