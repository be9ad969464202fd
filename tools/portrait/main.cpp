// Draws a portrait of every playable character for the character cards: each template in
// templates/characters is posed (its model under an animator, standing) before a plain backdrop, seen
// from a little to the side, and drawn offscreen by the game's own renderer into portraits/NAME.png. A
// new character template gets its card picture with the next build, no drawing needed.
//   leaprun_portrait --content DIR --out DIR [--size PIXELS]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_capture.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/image.h"
#include "platform/scene/scene_loader.h"
#include "platform/world_render/step_poses.h"

namespace fs = std::filesystem;
using namespace leaprun;

namespace {

// The stage: a camera at head height a few units off, the sun over the shoulder, a light backdrop the
// card's colours sit well on, and the stand the model is copied under.
constexpr const char* kStage = R"({ "objects": [
    { "name": "Sun", "rotation": [40, -30, 0], "components": [ { "type": "SceneLight", "shadows": false } ] },
    { "name": "Sky", "components": [ { "type": "SkyBackdrop", "zenith": "#9ccaf0", "horizon": "#fffaf0" } ] },
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 1.05, -3.2], "rotation": [4, 0, 0],
      "components": [ { "type": "Camera", "fieldOfView": 40 } ] },
    { "name": "Stand", "rotation": [0, 150, 0] } ] })";

class StageSource final : public SceneSource {
public:
    explicit StageSource(SceneLoader& loader) : loader_(loader) {}
    std::vector<GameObject*> build(World& world, const std::string&) override {
        return loader_.buildFromText(world, kStage, "portrait stage");
    }

private:
    SceneLoader& loader_;
};

GameObject* childNamed(GameObject* parent, std::string_view name) {
    for (GameObject* child : parent->children())
        if (child->name() == name) return child;
    return nullptr;
}

// One portrait; false with the reason in `error`.
bool drawPortrait(const std::string& content, const std::string& templatePath, const fs::path& file, int size,
                  std::string& error) {
    World world;
    world.setFixedFrameTime(1.0f / 60);
    world.setScreenSize({static_cast<float>(size), static_cast<float>(size)});
    SceneLoader loader(content);
    loader.loadProject(world);
    StageSource stage(loader);
    world.setSceneSource(&stage);
    world.setSceneList({"Portrait"});
    world.loadSceneNow("Portrait");
    GameObject* character = loader.loadTemplate(world, templatePath);
    GameObject* body = character ? childNamed(character, "Body") : nullptr;
    if (!body) {
        error = templatePath + ": no \"Body\" model to draw";
        return false;
    }
    GameObject* standObject = world.findPath("Stand");
    world.instantiate(body, standObject)->setName("Body");
    if (const Animator* shape = character->getComponent<Animator>())
        standObject->addComponent<Animator>()->controller = shape->controller;
    std::unique_ptr<FrameCapture> capture = createFrameCapture(size, size, error);
    if (!capture) {
        // A build machine without an offscreen renderer (an emulated cross build) still gets a picture
        // for every card: the card's own colour, plain.
        std::fprintf(stderr, "leaprun_portrait: no offscreen renderer (%s); %s is plain\n", error.c_str(),
                     file.filename().c_str());
        return Image(size, size, Color{1, 0.98f, 0.94f, 1}).writePng(file.string(), error);
    }
    world.systemOf<StepPoses>();
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);  // into the idle pose
    return capture->capture(world, file.string(), error);
}

}  // namespace

int main(int argc, char** argv) {
    std::string content, out;
    int size = 256;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--content") content = argv[i + 1];
        else if (flag == "--out") out = argv[i + 1];
        else if (flag == "--size") size = std::stoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "leaprun_portrait: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    if (content.empty() || out.empty() || size < 16 || size > 2048) {
        std::fprintf(stderr, "usage: leaprun_portrait --content DIR --out DIR [--size 16..2048]\n");
        return 2;
    }
    Log::setConsole(false);
    fs::create_directories(out);
    int failed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(content) / "templates/characters")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        std::string error;
        try {
            if (drawPortrait(content, "templates/characters/" + name + ".json", fs::path(out) / (name + ".png"), size, error))
                continue;
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::fprintf(stderr, "leaprun_portrait: %s: %s\n", name.c_str(), error.c_str());
        ++failed;
    }
    return failed ? 1 : 0;
}
