#pragma once
// Scene and template files: JSON with comments. A scene lists its top-level objects; each object has a
// name, tag, layer, active flag, transform, components with their fields, and children, or is an
// instance of a template file with field overrides:
//   {"template": "templates/coin.json", "name": "Coin 1", "position": [3, 1, 0],
//    "set": {"ItemCoin.value": 2, "Sprite:MeshRenderer.color": "#ffcc00"}}
// References name objects by path ("Canvas/HUD/Coins"; inside a template file, from its root, "" being
// the root itself), components by path and type ("Player:Animator"), templates by content path
// ("templates/coin.json"), assets by content path. Errors name the file, the place (line and column for
// malformed JSON, a JSON pointer otherwise) and, for a misspelt name, the nearest valid one. A scene
// that fails leaves nothing behind.
#include <map>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/world.h"

namespace leaprun {

class SceneLoader final : public SceneSource {
public:
    // Limits that keep absurd content from exhausting the machine.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr int kMaxDepth = 64;        // object nesting
    static constexpr int kMaxTemplateNesting = 16;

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

private:
    std::string contentDir_;
    std::vector<std::string> sceneNames_;
};

}  // namespace leaprun
