#pragma once
// Scene and template files: JSON with comments.
//
// A scene file: {"version": 1, "level": {...}, "objects": [...]}. A file without "version" is in
// version 1, the format described here; a version this build does not know is the error reported,
// whatever else in the file would have failed. "level" (optional) is the level's record: "title"
// (empty: screens show the scene's name), "theme" (the look it wears, a name), "parSeconds" (a plain
// run's length, 0 when not given) and "replays" ([{"input": "scenes/Level 1.finish.txt", "goal":
// "Finish" or "AllStars", "seconds": 70}], input scripts that play the level to the goal within the
// seconds). The dump shows the active scene's record as "level".
//
// Each object has a name, tag, layer, active flag, transform (position, rotation in degrees or a
// quaternion, scale), components with their fields, and children, or is an instance of a template
// file with overrides, and may add components and children of its own:
//   {"template": "templates/pickups/coin.json", "name": "Coin 1", "position": [3, 1, 0],
//    "set": {"ItemCoin.amount": 2, "Look:MeshRenderer.color": "#ffcc00", "Look:scale": [1, 2, 1]}}
// An override key is "[path:]Type.field" for a component's field or "[path:]property" for the object
// itself (active, layer, position, rotation, scale, tag), the path leading from the instance's root to
// any object of its tree ("" being the root itself).
//
// A template file is one object definition with an optional "version" at its top. Its root may itself
// instance another template: the file is then a variant of that template (a prototype of its own, with
// the overrides, components and children it adds), and variants may build on variants:
//   {"version": 1, "template": "templates/blocks/block.json", "name": "Floor", "layer": "Ground",
//    "set": {"MeshRenderer.color": "#5b8c3a"}}
// A template that instances itself along the way is an error naming the chain.
//
// References name objects by path ("Canvas/HUD/Coins"; inside a template file, from its root, "" being
// the root itself), components by path and type ("Player:Animator"), templates by content path
// ("templates/coin.json"), assets by content path. A path that two objects match is an error naming
// where each was written. Errors name the file, the place (line and column for malformed JSON, a JSON
// pointer otherwise), for a misspelt name the nearest valid one, and for a fault inside a template the
// files that instanced it. A scene that fails leaves nothing behind.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/world.h"
#include "platform/scene/level_info.h"

namespace leaprun {

class SceneLoader final : public SceneSource {
public:
    // Limits that keep absurd content from exhausting the machine.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr int kMaxDepth = 64;        // object nesting
    static constexpr int kMaxTemplateNesting = 16;
    // The newest "version" of scene and template files this build reads.
    static constexpr int kFormatVersion = 1;

    explicit SceneLoader(std::string contentDir);

    // Reads content/scenes.json (the scene list), content/layers.json (layer names) and
    // content/input.json (the actions' keys and buttons; defaults without it) and points the asset
    // store at the content folder. Throws ContentError.
    void loadProject(World& world);
    const std::string& contentDir() const { return contentDir_; }
    const std::vector<std::string>& sceneNames() const { return sceneNames_; }
    // The file of a scene: content/scenes/<name>.json.
    std::string scenePath(const std::string& sceneName) const;

    std::vector<GameObject*> build(World& world, const std::string& sceneName) override;
    // Builds staged objects from a scene file's text; throws ContentError (nothing stays behind).
    std::vector<GameObject*> buildFromText(World& world, const std::string& text, const std::string& fileName);
    // The prototype of a template file (loaded once per world). Throws ContentError.
    GameObject* loadTemplate(World& world, const std::string& contentPath);
    // The "level" record of a scene built by name in this world; null for a scene without one.
    static const LevelInfo* levelInfo(const World& world, const std::string& sceneName);

private:
    std::vector<GameObject*> buildScene(World& world, const std::string& text, const std::string& fileName,
                                        std::optional<LevelInfo>* level);
    std::string contentDir_;
    std::vector<std::string> sceneNames_;
};

}  // namespace leaprun
