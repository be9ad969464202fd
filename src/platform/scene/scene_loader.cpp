/*
 * Builds staged object trees from scene JSON and prototypes from template JSON, each through a
 * Build that holds the state of one file. A scene is built while it is parsed: the parse callback
 * hands each finished element to buildObject, and a "template" key leads through templateAt to
 * loadTemplate, which runs a nested Build and caches the prototype for the world. References to
 * other objects wait until the file's whole tree exists. A content error carries the file and the
 * JSON pointer of the fault, and the objects staged so far are discarded before it leaves.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cassert>
#include <fstream>
#include <optional>
#include <unordered_map>

#include "platform/core/assets.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"

namespace leaprun {

namespace {

// Templates already built for a world, by content path.
class TemplateCache final : public EngineSystem {
public:
    // An entry whose object has gone reads as null; the lookups treat it as absent, and
    // loadTemplate builds the template again.
    std::unordered_map<std::string, Ref<GameObject>> prototypes;
    // loadTemplate pushes a path before it builds the template and pops it afterwards, so the size
    // is also the current nesting depth.
    std::vector<std::string> loading;  // the chain of templates being built, for cycle errors
};
LEAPRUN_SYSTEM(TemplateCache);

// An error inside a template, with the files that instanced it (innermost first), so that a fault deep
// in a chain of variants says how the file at fault was reached.
class TemplateError final : public ContentError {
public:
    // The base class is initialised before the members, so compose reads both parameters before
    // they are moved from.
    TemplateError(std::string fault, std::vector<std::string> trail)
        : ContentError(compose(fault, trail)), fault(std::move(fault)), trail(std::move(trail)) {}
    std::string fault;
    std::vector<std::string> trail;  // empty: the message names the chain itself (a cycle)

private:
    // With the fault "F" and a trail of "b.json at /template" and "scenes/One.json at
    // /objects/0/template", the message is "F (from b.json at /template, from scenes/One.json at
    // /objects/0/template)".
    static std::string compose(const std::string& fault, const std::vector<std::string>& trail) {
        if (trail.empty()) return fault;
        std::string out = fault + " (";
        for (size_t i = 0; i < trail.size(); ++i) out += (i ? ", from " : "from ") + trail[i];
        return out + ")";
    }
};

// The level records of the scenes built in a world, by scene name.
class LevelRecords final : public EngineSystem {
public:
    // Written by SceneLoader::build for a scene with a level record and erased for one without, so
    // building a scene again does not leave its old record behind.
    std::unordered_map<std::string, LevelInfo> byScene;
};
LEAPRUN_SYSTEM(LevelRecords);

// A reference to an object of the same file, kept until the tree is complete because its target
// may be written further down. The pointer is stored as text, since the reader has moved on by the
// time the reference is resolved. `resolve` returns an empty string on success and the error's
// wording otherwise.
struct Deferred {
    std::string pointer;
    std::string path;
    std::function<std::string(GameObject*)> resolve;
};

class Build;

// What field loading talks to while a file is built: it follows the JSON pointer of the value
// being read, so that a failure deep inside a field is reported at that value, and passes object
// references on to the Build that owns it.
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

// The objects a path names, up to two: enough to tell one from several.
struct Matches {
    GameObject* found[2] = {nullptr, nullptr};
    size_t count = 0;
    // Does not check for room: a search has to stop as soon as full() is true, as matchesBelow and
    // resolvePath do.
    void add(GameObject* o) { found[count++] = o; }
    bool full() const { return count == 2; }
};

// The keys of an object itself that a "set" override may also give any object of an instance's tree.
const std::vector<std::string> kObjectProperties = {"active", "layer", "position", "rotation", "scale", "tag"};

// One file being built: a scene (its objects become staged roots) or a template (one prototype root).
class Build {
public:
    // The reader keeps a reference to this Build, so a Build must stay where it was constructed; a
    // copy's reader would still report to the first one.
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
    // Counts the objects written in this file. Objects that arrive by copying a template are not
    // added, and each template's own Build counts from 0.
    size_t objectCount = 0;
    // Where the roots were written, for errors that name it: a template's whole document; for a scene,
    // the object being built (the others' text is dropped once built) and the scene's text, parsed again
    // only to word an error about an earlier object.
    const Json* definitions = nullptr;
    const Json* building = nullptr;
    const std::string* sceneText = nullptr;
    mutable std::optional<Json> reparsed;
    const Json& rootDefinition(size_t i) const;

    // The place in the message is wherever the reader stands, so a caller opens a Scope for the
    // key at fault before calling this.
    [[noreturn]] void fail(const std::string& message) {
        throw ContentError(file + ": at " + reader.pointer() + ": " + message);
    }

    // Keeps a key on the reader's pointer for the length of a block. The destructor also runs
    // while an error unwinds the stack, so a handler further out finds the pointer back at its own
    // level.
    struct Scope {
        ContentReader& r;
        Scope(ContentReader& reader, std::string_view key) : r(reader) { r.push(key); }
        ~Scope() { r.pop(); }
    };

    // A file without "version" is in version 1, the first format.
    void checkVersion(const Json& doc);
    void checkVersionValue(const Json& v);
    // Throws the version error when the scene's text names a version this build does not know.
    void refuseUnknownVersion();
    LevelInfo readLevel(const Json& j);
    GameObject* buildObject(const Json& j, GameObject* parent, int depth);
    void applyProperty(GameObject* o, const std::string& key, const Json& v);
    // The prototype at a template path this file names: a path that is no template's (outside the
    // content folder, missing) is this file's fault and named at the place that holds it.
    GameObject* templateAt(const std::string& path);
    void buildComponents(GameObject* o, const Json& list);
    void applyOverrides(GameObject* root, const Json& set);
    GameObject* overrideTarget(GameObject* root, const std::string& path);
    void resolveReferences();
    Matches resolvePath(const std::string& path) const;
    // Top-level objects by name, in file order, so that resolving a reference does not scan every root
    // (a scene of thousands of objects referring to each other would otherwise cost the square of that).
    std::unordered_map<std::string_view, std::vector<GameObject*>> rootsByName;
    std::vector<std::string> allPaths() const;
    std::string locate(const GameObject* o) const;
    std::string twoMatches(const std::string& path, const Matches& matches) const {
        return "\"" + path + "\" names two objects, at " + locate(matches.found[0]) + " and at " + locate(matches.found[1]);
    }
};

void ContentReader::fail(const std::string& message) { build_.fail(message); }

// A path that ends in ".json" with something before it names a template, whose prototype is
// fetched or built at once; any other path names an object of this file and waits for
// resolveReferences. So "enemies/bat.json" is resolved now and "Door/Hinge" later, while a bare
// ".json" has just 5 characters and counts as an object path.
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
    // fail does not return, so a caller never gets a null asset: a load that fails becomes an
    // error at the value holding the path.
    if (!a) fail(error);
    return a;
}

const std::vector<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position",
                                              "rotation", "scale",   "components", "children", "template", "set"};

// Every object at `path` below `from`, searching all same-named siblings, until two are found.
void matchesBelow(GameObject* from, std::string_view path, Matches& out) {
    // Without a slash, find gives npos and substr(0, npos) is the whole path, so the last segment
    // needs no separate case. For "A/B" every child named A is entered, so two siblings A with one
    // B each count as two matches and the first does not win.
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    for (GameObject* c : from->children()) {
        if (c->name() != part) continue;
        if (slash == std::string_view::npos) out.add(c);
        else matchesBelow(c, path.substr(slash + 1), out);
        if (out.full()) return;
    }
}

// Lists each parent before its children, leaving out the name of the starting object when the
// prefix is empty: a child Arm that holds Hand gives "Arm" and "Arm/Hand".
void pathsBelow(const GameObject* o, const std::string& prefix, std::vector<std::string>& out) {
    for (const GameObject* c : o->children()) {
        std::string p = prefix.empty() ? c->name() : prefix + "/" + c->name();
        out.push_back(p);
        pathsBelow(c, p, out);
    }
}

// Gives the list's size for an object that is not in it; locate passes objects it has reached
// through the same lists.
size_t indexIn(const std::vector<GameObject*>& list, const GameObject* o) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), o) - list.begin());
}

void Build::checkVersion(const Json& doc) {
    if (auto v = doc.find("version"); v != doc.end()) checkVersionValue(*v);
}

void Build::checkVersionValue(const Json& v) {
    Scope s(reader, "version");
    // The number is read only once it is known to be unsigned, so -1, 1.5 and "1" are refused here
    // with the same message as 0.
    if (!v.is_number_unsigned() || v.get<uint64_t>() < 1) fail("a format version is a whole number from 1");
    if (v.get<uint64_t>() > static_cast<uint64_t>(SceneLoader::kFormatVersion)) {
        fail("unknown format version " + v.dump() + " (this build reads version " +
             std::to_string(SceneLoader::kFormatVersion) + ")");
    }
}

void Build::refuseUnknownVersion() {
    Json top;
    try {
        // Only the top level's "version" is kept.
        top = parseContentJson(*sceneText, file, [](int depth, Json::parse_event_t event, Json& parsed) {
            // Returning false at a key event drops the key together with its value, however large.
            // The depth test leaves keys inside nested objects alone.
            return !(depth == 1 && event == Json::parse_event_t::key && parsed != "version");
        });
    } catch (const ContentError&) {
        // Text that does not parse even this way keeps its first error, which the caller throws
        // again.
        return;
    }
    if (top.is_object()) checkVersion(top);
}

// The object under construction is the last root, so with three roots and the third being built, i
// = 2 gives `building`, while i = 0 needs the scene parsed again, once, with the result kept. This
// relies on two things: `objects` and `roots` share their order, and an object enters `roots`
// before a location is asked for.
const Json& Build::rootDefinition(size_t i) const {
    if (isTemplate) return *definitions;
    if (building && i + 1 == roots.size()) return *building;
    if (!reparsed) reparsed = parseContentJson(*sceneText, file);
    return reparsed->at("objects").at(i);
}

LevelInfo Build::readLevel(const Json& j) {
    Scope s(reader, "level");
    if (!j.is_object()) fail("expected the level's record {\"title\", \"theme\", \"parSeconds\", \"replays\"}");
    LevelInfo level;
    // "replays" is named here because the loop below reads it item by item, which puts each
    // replay's index into the pointer of its errors.
    loadFields(&level, FieldTraits<LevelInfo>::fields(), j, reader, "level", {"replays"});
    // Written as a negation so that NaN, which compares false with everything, is refused along
    // with negative numbers.
    if (!(level.parSeconds >= 0)) {
        Scope p(reader, "parSeconds");
        fail("a par time is 0 (none) or a number of seconds");
    }
    auto replays = j.find("replays");
    if (replays == j.end()) return level;
    Scope r(reader, "replays");
    if (!replays->is_array()) fail("expected an array of replays");
    for (size_t i = 0; i < replays->size(); ++i) {
        Scope item(reader, std::to_string(i));
        const Json& rj = (*replays)[i];
        if (!rj.is_object()) fail("expected a replay {\"input\", \"goal\", \"seconds\"}");
        LevelReplay replay;
        loadFields(&replay, FieldTraits<LevelReplay>::fields(), rj, reader, "replay");
        {
            Scope in(reader, "input");
            std::string error;
            // The lookup serves only as a check when the level is read: its result is dropped and
            // the replay keeps the content path.
            if (Assets::resolve(replay.input, error).empty()) fail(error);
        }
        // Zero is also the field's default, so a replay that leaves "seconds" out cannot pass. As
        // with the par time, the negation covers NaN.
        if (!(replay.seconds > 0)) {
            Scope sec(reader, "seconds");
            fail("a replay runs for a number of seconds above 0");
        }
        level.replays.push_back(std::move(replay));
    }
    return level;
}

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
        // A registered type without `create` is reported like an unknown one, since no component
        // can be made from it here.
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
        // "type" and "enabled" were read above and are not fields of the component type, so they
        // are passed along as keys already dealt with.
        loadFields(type->self(component), type->fields(), c, reader, type->name, {"type", "enabled"});
    }
}

// Shared by buildObject and applyOverrides. Both open the Scope for the key first, so a failure
// here is already located, and both pass only names handled below; another key would fall through
// without effect.
void Build::applyProperty(GameObject* o, const std::string& key, const Json& v) {
    if (key == "tag") {
        std::string tag;
        FieldTraits<std::string>::load(tag, v, reader);
        o->setTag(tag);
    } else if (key == "layer") {
        if (v.is_string()) {
            int layer = Layers::nameToLayer(v.get<std::string>());
            if (layer < 0) fail("unknown layer \"" + v.get<std::string>() + "\"" + didYouMean(v.get<std::string>(), Layers::names()));
            o->setLayer(layer);
        } else {
            int layer = 0;
            FieldTraits<int>::load(layer, v, reader);
            if (layer < 0 || layer > 31) fail("a layer is a name or a number from 0 to 31");
            o->setLayer(layer);
        }
    } else if (key == "active") {
        bool active = true;
        FieldTraits<bool>::load(active, v, reader);
        o->setActive(active);  // staged: no hooks run until the scene is adopted
    } else if (key == "position") {
        Vec3 p;
        FieldTraits<Vec3>::load(p, v, reader);
        o->setLocalPosition(p);
    } else if (key == "rotation") {
        Quat q;
        FieldTraits<Quat>::load(q, v, reader);
        o->setLocalRotation(q);
    } else if (key == "scale") {
        Vec3 sc;
        FieldTraits<Vec3>::load(sc, v, reader);
        o->setLocalScale(sc);
    }
}

// Creates the object or copies its template, then applies properties, components and children, and
// "set" last. Components and children written beside "template" are therefore added to the copied
// ones, and an override can reach both kinds.
GameObject* Build::buildObject(const Json& j, GameObject* parent, int depth) {
    if (!j.is_object()) fail("expected an object definition");
    // Depth starts at 0 for a file's top-level object and counts the levels written in this file;
    // levels inside a copied template are not included.
    if (depth > SceneLoader::kMaxDepth) fail("objects nested deeper than " + std::to_string(SceneLoader::kMaxDepth));
    if (++objectCount > SceneLoader::kMaxObjects) fail("more than " + std::to_string(SceneLoader::kMaxObjects) + " objects");
    // A template's root object is also the top level of its file, so "version" may stand among its
    // keys. In a scene the version stands beside "objects", and one inside an object is refused.
    const bool fileRoot = isTemplate && !parent;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) != kObjectKeys.end()) continue;
        if (fileRoot && it.key() == "version") continue;
        Scope s(reader, it.key());
        if (it.key() == "version") fail("\"version\" belongs at the top of the file");
        fail("unknown key \"" + it.key() + "\"" + didYouMean(it.key(), kObjectKeys));
    }
    GameObject* o = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
        Scope s(reader, "template");
        if (!t->is_string()) fail("expected a template's content path");
        // The prototype is shared through the cache by every later use of the path, so the changes
        // below go to a copy of it.
        GameObject* base = templateAt(t->get<std::string>());
        // A template whose root instances another is a variant of it: a prototype of its own.
        o = fileRoot ? world.copyPrototype(base) : world.copyStaged(base, parent);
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
    // Recorded before the rest of the object is read: an error further down then still finds it in
    // `roots` to discard, and rootDefinition can recognise it as the one being built.
    if (!parent) roots.push_back(o);
    // A new object got its name on creation. An instance carries the template's name from the
    // copy, which is replaced only when the file gives one.
    if (auto n = j.find("name"); n != j.end() && j.contains("template")) {
        Scope s(reader, "name");
        std::string name;
        FieldTraits<std::string>::load(name, *n, reader);
        o->setName(name);
    }
    // Properties are applied in this order whatever their order in the file. A key left out keeps
    // the value the copied template or new object already has.
    for (const char* key : {"tag", "layer", "active", "position", "rotation", "scale"}) {
        auto v = j.find(key);
        if (v == j.end()) continue;
        Scope s(reader, key);
        applyProperty(o, key, *v);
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
    // A path with a live prototype skips the lookup, so a template used many times is resolved in
    // the content folder once and not per instance.
    if (auto it = cache.prototypes.find(path); it == cache.prototypes.end() || !it->second) {
        std::string error;
        if (Assets::resolve(path, error).empty()) fail(error);
    }
    auto chain = [&] {
        std::string out;
        for (const auto& t : cache.loading) out += t + " -> ";
        return out + path;
    };
    // Located where the chain closes, which is the reference to change.
    const std::string here = file + ": at " + reader.pointer() + ": ";
    // With a.json and b.json being built, a reference in b.json to a.json gives the chain a.json
    // -> b.json -> a.json.
    if (std::find(cache.loading.begin(), cache.loading.end(), path) != cache.loading.end()) {
        throw TemplateError(here + "template cycle: " + chain(), {});
    }
    // A scene file is never entered in `loading`, so the limit counts templates alone.
    if (cache.loading.size() >= static_cast<size_t>(SceneLoader::kMaxTemplateNesting)) {
        throw TemplateError(
            here + "templates nested deeper than " + std::to_string(SceneLoader::kMaxTemplateNesting) + ": " + chain(), {});
    }
    const std::string from = file + " at " + reader.pointer();
    try {
        return loader.loadTemplate(world, path);
    } catch (const TemplateError& e) {
        // An empty trail marks a cycle or nesting error, whose message already lists the whole
        // chain; it passes through the files further out unchanged.
        if (e.trail.empty()) throw;
        std::vector<std::string> trail = e.trail;
        // Each file adds its own reference at the end while the error travels outward, which keeps
        // the trail innermost first.
        trail.push_back(from);
        throw TemplateError(e.fault, std::move(trail));
    } catch (const ContentError& e) {
        // A plain ContentError is a fault in the template itself and starts a trail with this
        // reference. This handler must stay behind the one for TemplateError, which derives from
        // ContentError and would otherwise be wrapped again at every level.
        throw TemplateError(e.what(), {from});
    }
}

// The path starts at the root's children, so the root's own name is not part of it, and an empty
// path is the root itself. No match and two matches are both errors: an override is not applied to
// a guess.
GameObject* Build::overrideTarget(GameObject* root, const std::string& path) {
    if (path.empty()) return root;
    Matches matches;
    matchesBelow(root, path, matches);
    if (matches.full()) fail(twoMatches(path, matches));
    if (matches.count == 0) {
        std::vector<std::string> paths;
        pathsBelow(root, "", paths);
        fail("the template has no object at \"" + path + "\"" + didYouMean(path, paths));
    }
    return matches.found[0];
}

void Build::applyOverrides(GameObject* root, const Json& set) {
    if (!set.is_object()) fail("expected an object of \"[path:]Type.field\" or \"[path:]property\": value");
    for (auto it = set.begin(); it != set.end(); ++it) {
        Scope s(reader, it.key());
        const std::string& key = it.key();
        std::string path, rest = key;
        // The last colon separates the path, so object names may contain colons:
        // "Gate:Left:Door.speed" gives the path "Gate:Left" and the rest "Door.speed". A key
        // without one applies to the instance's root.
        if (size_t colon = key.rfind(':'); colon != std::string::npos) {
            path = key.substr(0, colon);
            rest = key.substr(colon + 1);
        }
        GameObject* target = overrideTarget(root, path);
        size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            if (std::find(kObjectProperties.begin(), kObjectProperties.end(), rest) != kObjectProperties.end()) {
                applyProperty(target, rest, it.value());
                continue;
            }
            if (ComponentRegistry::find(rest)) fail("an override names the field: \"" + key + ".field\"");
            std::string hint = didYouMean(rest, kObjectProperties);
            fail("unknown property \"" + rest + "\"" +
                 (hint.empty() ? "; an override is \"[path:]Type.field\" or \"[path:]\" with one of active, layer, "
                                 "position, rotation, scale, tag"
                               : hint));
        }
        // The split is at the first dot: "Door.speed" gives the type "Door" and the field "speed",
        // and any further dot stays in the field's name.
        std::string typeName = rest.substr(0, dot), fieldName = rest.substr(dot + 1);
        const ComponentType* type = ComponentRegistry::find(typeName);
        if (!type) {
            fail("unknown component type \"" + typeName + "\"" + didYouMean(typeName, ComponentRegistry::names()));
        }
        // Takes the first component that the type's isInstance accepts, so a second one on the
        // same object cannot be reached by an override. Unlike in buildComponents, a type without
        // `create` is not refused.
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
        // Such a field exists, so it gets its own message here; the suggestions above leave these
        // fields out.
        if (field->runtime) fail(typeName + "." + fieldName + " is set by the game, not by content");
        // Loads over the value the copy brought with it. An object reference set this way is
        // deferred to this Build, so its path is looked up in the file that holds the override and
        // not in the template's.
        field->ops->load(field->at(type->self(component)), it.value(), reader);
    }
}

// In a template, paths start below the root, and "" or "." is the root itself. In a scene, the
// first segment names a top-level object. "Door/Hinge" thus looks for a child Door of a template's
// root, but for a root named Door in a scene. Scene lookups need rootsByName, which
// resolveReferences fills first.
Matches Build::resolvePath(const std::string& path) const {
    Matches matches;
    if (isTemplate) {
        GameObject* root = roots.empty() ? nullptr : roots.front();
        if (!root) return matches;
        if (path.empty() || path == ".") matches.add(root);
        else matchesBelow(root, path, matches);
        return matches;
    }
    size_t slash = path.find('/');
    auto named = rootsByName.find(std::string_view(path).substr(0, slash));
    if (named == rootsByName.end()) return matches;
    for (GameObject* r : named->second) {
        if (slash == std::string::npos) matches.add(r);
        else matchesBelow(r, std::string_view(path).substr(slash + 1), matches);
        if (matches.full()) break;
    }
    return matches;
}

// Follows the rules of resolvePath, so a suggested path can be written as it stands: template
// paths leave out the root's name and scene paths begin with it.
std::vector<std::string> Build::allPaths() const {
    std::vector<std::string> out;
    if (isTemplate) {
        if (!roots.empty()) pathsBelow(roots.front(), "", out);
    } else {
        for (GameObject* r : roots) {
            out.push_back(r->name());
            pathsBelow(r, r->name(), out);
        }
    }
    return out;
}

// Collects the parents up to the root, then walks back down through the objects and their JSON
// side by side, adding a step to the pointer for each level.
std::string Build::locate(const GameObject* o) const {
    std::vector<const GameObject*> chain;
    for (const GameObject* p = o; p; p = p->parent()) chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    const size_t rootIndex = indexIn(roots, chain.front());
    const Json* j = &rootDefinition(rootIndex);
    std::string pointer = isTemplate ? "" : "/objects/" + std::to_string(rootIndex);
    for (size_t d = 1; d < chain.size(); ++d) {
        size_t k = indexIn(chain[d - 1]->children(), chain[d]);
        size_t fromTemplate = 0;
        if (auto t = j->find("template"); t != j->end()) {
            auto proto = cache.prototypes.find(t->get<std::string>());
            if (proto != cache.prototypes.end() && proto->second) fromTemplate = proto->second->children().size();
        }
        // Children copied from a template come before those written in the file. With 2 copied,
        // child 3 is found at /children/1, while child 1 has no text of its own in this file, so
        // the pointer stops at the instance and the rest is given by name.
        if (k < fromTemplate) {
            std::string inner;
            for (size_t e = d; e < chain.size(); ++e) inner += (inner.empty() ? "" : "/") + chain[e]->name();
            return (pointer.empty() ? "/" : pointer) + " (its template's child " + std::to_string(k) + ", \"" + inner + "\")";
        }
        j = &j->at("children").at(k - fromTemplate);
        pointer += "/children/" + std::to_string(k - fromTemplate);
    }
    return pointer.empty() ? "/" : pointer;
}

void Build::resolveReferences() {
    // Built after the last object, when the names are final. The keys are string views, so those
    // names must not change while the map is in use.
    rootsByName.clear();
    for (GameObject* r : roots) rootsByName[r->name()].push_back(r);
    for (Deferred& d : deferred) {
        Matches matches = resolvePath(d.path);
        std::string error;
        if (matches.count == 0) error = "no object at \"" + d.path + "\"" + didYouMean(d.path, allPaths());
        else if (matches.full()) error = twoMatches(d.path, matches);
        else error = d.resolve(matches.found[0]);
        // Thrown directly and not through fail, because the reader no longer stands at the
        // reference; the pointer saved with it does.
        if (!error.empty()) throw ContentError(file + ": at " + d.pointer + ": " + error);
    }
}

}  // namespace

SceneLoader::SceneLoader(std::string contentDir) : contentDir_(std::move(contentDir)) {}

std::string SceneLoader::scenePath(const std::string& sceneName) const {
    return contentDir_ + "/scenes/" + sceneName + ".json";
}

// Layers and input bindings are loaded only when their files exist, while scenes.json is read in
// any case. The content root is set before anything is read.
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
                // No Build exists here to track the place, so the pointer is put together by hand,
                // giving /layers/ followed by the layer's name.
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
        // scenePath puts the name between the scenes folder and ".json", so an empty name, or one
        // with a slash or "..", would not name a file directly in that folder.
        if (!n.is_string() || n.get<std::string>().empty() || n.get<std::string>().find('/') != std::string::npos ||
            n.get<std::string>().find("..") != std::string::npos)
            throw ContentError(scenesFile + ": at /scenes/" + std::to_string(i) + ": expected a scene name");
        sceneNames_.push_back(n.get<std::string>());
    }
    // Handed over last, so an error in one of the files above leaves the world's earlier scene
    // list and source in place.
    world.setSceneList(sceneNames_);
    world.setSceneSource(this);
}

std::vector<GameObject*> SceneLoader::build(World& world, const std::string& sceneName) {
    assert(!contentDir_.empty() && "scenes are built from a content folder");
    const std::string file = scenePath(sceneName);
    std::optional<LevelInfo> level;
    // Errors name the scene by its path inside the content folder. The record is updated after
    // this call, so a build that fails leaves the scene's earlier record as it was.
    std::vector<GameObject*> roots = buildScene(world, readContentFile(file), "scenes/" + sceneName + ".json", &level);
    auto& records = world.systemOf<LevelRecords>().byScene;
    if (level) records[sceneName] = std::move(*level);
    else records.erase(sceneName);
    return roots;
}

std::vector<GameObject*> SceneLoader::buildFromText(World& world, const std::string& text, const std::string& fileName) {
    // With null for the level, a "level" record in the text is still read and checked, but its
    // contents are dropped.
    return buildScene(world, text, fileName, nullptr);
}

std::vector<GameObject*> SceneLoader::buildScene(World& world, const std::string& text, const std::string& fileName,
                                                 std::optional<LevelInfo>* level) {
    static const std::vector<std::string> kSceneKeys = {"version", "level", "objects"};
    TemplateCache& cache = world.systemOf<TemplateCache>();
    Build b(world, *this, cache, fileName, false);
    b.sceneText = &text;
    bool versionRead = false;
    try {
        // Each object is built as soon as it has been read and its text dropped: a level of thousands
        // of objects never holds its whole document, whose freeing used to cost as much as the parse.
        bool inObjects = false, sawObjects = false;
        std::string key;
        size_t index = 0;
        // Depth 1 is a key or value of the top-level object and depth 2 an element of one of its
        // arrays. Returning true keeps the value in the document, false drops it.
        auto onValue = [&](int depth, Json::parse_event_t event, Json& parsed) {
            using Event = Json::parse_event_t;
            // Start events come before the content, so a value can be read only at an end event or
            // when it is a plain value.
            const bool complete = event == Event::object_end || event == Event::array_end || event == Event::value;
            if (depth == 1 && event == Event::key) {
                key = parsed.get_ref<const std::string&>();
                Build::Scope s(b.reader, key);
                if (std::find(kSceneKeys.begin(), kSceneKeys.end(), key) == kSceneKeys.end()) {
                    b.fail("unknown key \"" + key + "\"; a scene file has \"version\", \"level\" and \"objects\"" +
                           didYouMean(key, kSceneKeys));
                }
                // Objects are built as they are read, so a second list would add to the first and
                // not replace it, as a repeated key otherwise does.
                if (key == "objects" && sawObjects) b.fail("\"objects\" is given twice");
                if (key == "objects") sawObjects = true;
            } else if (depth == 1 && complete && key == "version") {
                b.checkVersionValue(parsed);
                versionRead = true;
            } else if (depth == 1 && event == Event::array_start) {
                // Elements of any other top-level array stay in the document and are not taken for
                // objects.
                inObjects = key == "objects";
            } else if (depth == 1 && event == Event::array_end) {
                inObjects = false;
            } else if (depth == 2 && inObjects && complete) {
                Build::Scope s(b.reader, "objects");
                Build::Scope item(b.reader, std::to_string(index++));
                // `parsed` belongs to the parser and is dropped when this callback returns, so the
                // pointer to it is taken back as soon as the object is built.
                b.building = &parsed;
                b.buildObject(parsed, nullptr, 0);
                b.building = nullptr;
                return false;
            }
            return true;
        };
        // What remains is the version, the level and an "objects" array emptied by the callback,
        // which still shows below whether the file had one.
        Json doc = parseContentJson(text, fileName, onValue);
        if (!doc.is_object()) b.fail("a scene file is an object with \"objects\"");
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) b.fail("a scene file needs an array \"objects\"");
        if (auto l = doc.find("level"); l != doc.end()) {
            LevelInfo info = b.readLevel(*l);
            if (level) *level = std::move(info);
        }
        // Runs after the whole parse, so an object may refer to one that stands later in the file.
        b.resolveReferences();
    } catch (const ContentError&) {
        // Comes first because refuseUnknownVersion may throw an error of its own in place of the
        // one being handled.
        world.discardStaged(b.roots);
        // A file of a later format may fail anywhere before its "version" is reached; that is what to say.
        if (!versionRead) b.refuseUnknownVersion();
        throw;
    }
    return b.roots;
}

// Null when the world has no records or none for this scene. Building other scenes leaves the
// pointer valid, since the map keeps its elements in place; building the same scene again
// overwrites or erases the record it points at.
const LevelInfo* SceneLoader::levelInfo(const World& world, const std::string& sceneName) {
    const LevelRecords* records = world.system<LevelRecords>();
    if (!records) return nullptr;
    auto it = records->byScene.find(sceneName);
    return it == records->byScene.end() ? nullptr : &it->second;
}

GameObject* SceneLoader::loadTemplate(World& world, const std::string& contentPath) {
    TemplateCache& cache = world.systemOf<TemplateCache>();
    if (auto it = cache.prototypes.find(contentPath); it != cache.prototypes.end())
        if (GameObject* p = it->second.get()) return p;
    // templateAt makes the same checks with the place of the reference; these cover calls that do
    // not come through it.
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
    // The checks that can refuse the template come before this, so they leave the chain as it was.
    cache.loading.push_back(contentPath);
    Build b(world, *this, cache, contentPath, true);
    try {
        Json doc = parseContentJson(readContentFile(full), contentPath);
        // `doc` lives to the end of this block, and the calls that may look up a location in it
        // run inside the block.
        b.definitions = &doc;
        if (doc.is_object()) b.checkVersion(doc);
        b.buildObject(doc, nullptr, 0);
        // Done before the prototype is cached, so a template's own references are settled before
        // anything copies it.
        b.resolveReferences();
    } catch (const ContentError&) {
        cache.loading.pop_back();
        world.discardStaged(b.roots);
        throw;
    }
    cache.loading.pop_back();
    GameObject* root = b.roots.front();
    // Reached only on success, so a template that failed is read again the next time it is named.
    // `roots` holds exactly one object here, from the single buildObject call without a parent.
    cache.prototypes[contentPath] = root;
    return root;
}

}  // namespace leaprun
