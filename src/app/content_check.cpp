/*
 * Builds every listed scene into one World and gathers what breaks the content rules as
 * ContentFaults, carrying on after a bad scene. checkContent needs the project and the tag list
 * first: if either fails to load, it returns that single fault, since no scene could be judged
 * without them. Each scene is then built, walked by a SceneCheck and discarded before the next
 * one. Scenes whose name gives a level number are also held to the level rules, and the numbers
 * themselves are checked for gaps once the scenes are done. All checks append to the same vector,
 * so faults come out in scene list order.
 */
#include "app/content_check.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "platform/core/component_type.h"
#include "platform/core/json.h"
#include "platform/core/text_file.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui_button.h"

namespace leaprun {

namespace {

const char* const kTagFile = "tags.json";
const char* const kSceneList = "scenes.json";
constexpr size_t kMaxTagFileBytes = 1 << 20;

// A scene's objects, depth first, each once.
void collect(GameObject* o, std::vector<GameObject*>& out) {
    // The parent goes in before its children, so the list follows the hierarchy; the "second"
    // finish or star reported later is the second in this order.
    out.push_back(o);
    for (GameObject* c : o->children()) collect(c, out);
}

std::vector<Component*> componentsOf(GameObject* o, const ComponentType* type) {
    std::vector<Component*> found;
    // A null type matches nothing, so checkLevel's count for it stays at zero.
    if (!type) return found;
    for (const auto& c : o->components())
        if (type->isInstance(c.get())) found.push_back(c.get());
    return found;
}

// A designer field of a component read through its field table, as the dump writes it.
Json fieldValue(Component* c, const char* name) {
    const FieldInfo* field = c->type().field(name);
    // Stays null when the component has no field of this name; the star check then files the star
    // under ID 0.
    Json value;
    if (field) field->ops->dump(field->at(c->type().self(c)), value);
    return value;
}

bool takesMethod(GameObject* target, const UiBinding& binding) {
    // SetActive with a bool is accepted for any target without looking at its components. With
    // another kind of argument it must be a message of some component, like any other method.
    if (binding.method == "SetActive" && std::holds_alternative<bool>(binding.arg)) return true;
    for (const auto& c : target->components())
        if (c->type().message(binding.method)) return true;
    return false;
}

class SceneCheck {
public:
    // The tags and the fault list are held by reference, so both must outlive the check.
    SceneCheck(std::string file, const std::set<std::string>& tags, std::vector<ContentFault>& faults)
        : file_(std::move(file)), tags_(tags), faults_(faults) {}

    void run(const std::vector<GameObject*>& roots, bool numberedLevel) {
        std::vector<GameObject*> objects;
        for (GameObject* r : roots) collect(r, objects);
        for (GameObject* o : objects) {
            checkTag(o);
            for (UiButton* b : buttonsOf(o)) checkButton(*o, *b);
        }
        if (numberedLevel) checkLevel(objects);
    }

private:
    void fault(const std::string& where, std::string message) { faults_.push_back({file_, where, std::move(message)}); }

    void checkTag(GameObject* o) {
        // An object without a tag is fine; only a tag that is set has to be in the list.
        if (o->tag().empty() || tags_.count(o->tag())) return;
        std::vector<std::string> known(tags_.begin(), tags_.end());
        fault(o->path(), "unknown tag \"" + o->tag() + "\" (not in " + kTagFile + ")" + didYouMean(o->tag(), known));
    }

    static std::vector<UiButton*> buttonsOf(GameObject* o) {
        std::vector<UiButton*> out;
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<UiButton*>(c.get())) out.push_back(b);
        return out;
    }

    void checkButton(GameObject& widget, const UiButton& button) {
        for (const auto* list : {&button.onPress, &button.onClick})
            for (const UiBinding& binding : *list) {
                if (binding.method.empty()) continue;
                GameObject* target = binding.target.get();
                // With slot 0 the button's own object stands in as the target, and the method is
                // looked up there. With any other slot the binding is skipped, as there is no
                // object to look the method up on.
                if (!target) {
                    if (binding.target.slot() != 0) continue;  // set to an object the load left out
                    target = &widget;
                }
                if (!takesMethod(target, binding))
                    fault(widget.path(), "the button calls \"" + binding.method + "\", which no behaviour of \"" +
                                             target->path() + "\" takes");
            }
    }

    void checkLevel(const std::vector<GameObject*>& objects) {
        const ComponentType* player = ComponentRegistry::find("PlayerController");
        const ComponentType* menu = ComponentRegistry::find("MenuManager");
        const ComponentType* star = ComponentRegistry::find("ItemStar");
        // These two count components, not objects: two PlayerControllers on one object make two
        // characters.
        int characters = 0, menus = 0, checkpoints = 0;
        std::vector<GameObject*> finishes;
        // Ordered by ID, so star faults come out in ascending ID order, with each ID's paths in
        // hierarchy order.
        std::map<int, std::vector<std::string>> starsById;
        for (GameObject* o : objects) {
            characters += static_cast<int>(componentsOf(o, player).size());
            menus += static_cast<int>(componentsOf(o, menu).size());
            if (o->compareTag("Finish")) finishes.push_back(o);
            if (o->compareTag("Checkpoint")) ++checkpoints;
            for (Component* s : componentsOf(o, star)) {
                Json id = fieldValue(s, "ID");
                // An ID that is missing or not an integer is filed under 0, which the range check
                // below reports.
                starsById[id.is_number_integer() ? id.get<int>() : 0].push_back(o->path());
            }
        }
        if (characters != 1)
            fault("", "a level places one character (an object with a PlayerController); found " +
                          std::to_string(characters));
        // With several finishes the fault points at the second one; with none there is no object
        // to name, so it stands for the whole file.
        if (finishes.size() != 1)
            fault(finishes.size() > 1 ? finishes[1]->path() : "",
                  "a level has one object tagged \"Finish\"; found " + std::to_string(finishes.size()));
        if (menus != 1)
            fault("", "a level has one level interface (templates/level/level_ui.json, with its MenuManager); found " +
                          std::to_string(menus));
        if (checkpoints == 0) fault("", "a level has at least one object tagged \"Checkpoint\"");
        // One fault at most per ID found, however many stars share it. Stars with IDs 1, 1 and 5
        // give a fault at the second star 1 and one at star 5; the loop after this one then adds
        // that 2 and 3 are missing.
        for (const auto& [id, paths] : starsById) {
            if (id < 1 || id > 3) fault(paths.front(), "a star's ID is 1, 2 or 3, not " + std::to_string(id));
            else if (paths.size() > 1) fault(paths[1], "a second star with ID " + std::to_string(id));
        }
        for (int id = 1; id <= 3; ++id)
            if (!starsById.count(id)) fault("", "no star with ID " + std::to_string(id) + " (a level has stars 1, 2 and 3)");
    }

    std::string file_;
    const std::set<std::string>& tags_;
    std::vector<ContentFault>& faults_;
};

void checkLevelNumbers(const std::vector<std::string>& scenes, std::vector<ContentFault>& faults) {
    std::set<int> numbers;
    for (const std::string& name : scenes)
        if (int n = levelNumberOf(name)) numbers.insert(n);
    // An empty set has no last element, so rbegin() below must not be reached without a numbered
    // level.
    if (numbers.empty()) return;
    // Only gaps below the highest number count: levels 1, 2 and 5 give faults for 3 and 4.
    for (int n = 1; n < *numbers.rbegin(); ++n)
        if (!numbers.count(n))
            faults.push_back({kSceneList, "", "no \"Level " + std::to_string(n) + "\", though the levels run to \"Level " +
                                                  std::to_string(*numbers.rbegin()) + "\""});
}

}  // namespace

std::string ContentFault::text() const {
    // An empty file adds no prefix: checkContent leaves it empty where the message already names
    // the place.
    std::string out = file.empty() ? "" : file + ": ";
    if (!where.empty()) out += "at \"" + where + "\": ";
    return out + message;
}

int levelNumberOf(const std::string& sceneName) {
    const std::string prefix = "Level ";
    if (sceneName.rfind(prefix, 0) != 0 || sceneName.size() == prefix.size()) return 0;
    const char* begin = sceneName.data() + prefix.size();
    const char* end = sceneName.data() + sceneName.size();
    // A leading zero is refused, so "Level 02" does not become a second name for level 2.
    if (*begin == '0') return 0;
    int n = 0;
    auto [rest, ec] = std::from_chars(begin, end, n);
    // The whole rest of the name must be one positive number: "Level 12" gives 12, while "Level
    // 3b" stops at the b, "Level -3" is below 1 and a number too big for int sets ec, so all three
    // give 0.
    return ec == std::errc() && rest == end && n > 0 ? n : 0;
}

std::vector<std::string> loadTagList(const std::string& contentDir) {
    const std::string path = contentDir + "/" + kTagFile;
    std::string error;
    std::optional<std::string> text = readTextFile(path, kMaxTagFileBytes, error);
    if (!text) throw ContentError(std::string(kTagFile) + ": " + error);
    Json j = parseContentJson(*text, kTagFile);
    // On a Json that is not an object, find() returns end(), so looking first and testing the kind
    // afterwards is fine.
    auto tags = j.find("tags");
    if (!j.is_object() || tags == j.end() || !tags->is_array())
        throw ContentError(std::string(kTagFile) + ": expected {\"tags\": [names]}");
    std::vector<std::string> out;
    for (size_t i = 0; i < tags->size(); ++i) {
        // The first entry that is not a string ends the load; its index counts from 0, so the
        // third entry is /tags/2.
        if (!(*tags)[i].is_string())
            throw ContentError(std::string(kTagFile) + ": at /tags/" + std::to_string(i) + ": expected a tag name");
        out.push_back((*tags)[i].get<std::string>());
    }
    return out;
}

std::vector<ContentFault> checkContent(const std::string& contentDir) {
    std::vector<ContentFault> faults;
    auto world = std::make_unique<World>();
    SceneLoader loader(contentDir);
    std::set<std::string> tags;
    try {
        loader.loadProject(*world);
        for (std::string& t : loadTagList(contentDir)) tags.insert(std::move(t));
    } catch (const ContentError& e) {
        faults.push_back({"", "", e.what()});
        return faults;
    }
    const std::vector<std::string>& scenes = loader.sceneNames();
    for (const std::string& name : scenes) {
        std::vector<GameObject*> roots;
        try {
            roots = loader.build(*world, name);
        } catch (const ContentError& e) {
            faults.push_back({"", "", e.what()});  // the loader's message names the file and the place
            // The build threw before roots was assigned, so there is nothing to discard for this
            // scene.
            continue;
        }
        SceneCheck("scenes/" + name + ".json", tags, faults).run(roots, levelNumberOf(name) > 0);
        // The objects go before the next build, so one scene's objects do not pile up in the
        // shared World with another's. The faults hold copies of the paths, not pointers to the
        // objects.
        world->discardStaged(roots);
    }
    checkLevelNumbers(scenes, faults);
    return faults;
}

}  // namespace leaprun
