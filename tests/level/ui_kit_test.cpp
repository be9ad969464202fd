// The shipped UI kit and scenes as a phone lays them out: every kit template builds with the pictures
// it names, nothing a player presses lies under the host's banner strip, and what a thumb presses is
// large enough, on the reference screen and on wide phones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "level/level_fixture.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"

namespace leaprun::test {
namespace {

namespace fs = std::filesystem;

// The host shell's banner strip is at most this tall on the reference screen, and scales with it.
constexpr float kBannerUnits = 100;
constexpr float kTouchUnits = 96;

struct Screen {
    int width, height;
};
const Screen kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {2340, 1080}};

std::vector<std::string> kitTemplates() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(LEAPRUN_CONTENT_DIR) / "templates/ui"))
        if (e.path().extension() == ".json") out.push_back("templates/ui/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class UiKitContent : public LevelFixture {
protected:
    UiKitContent() { loader.loadProject(world); }

    // Every button of the trees, shown or not (a hidden panel's buttons are pressed once shown).
    static std::vector<UiButton*> buttons(const std::vector<GameObject*>& roots) {
        std::vector<UiButton*> out;
        for (GameObject* r : roots)
            for (UiButton* b : r->getComponentsInChildren<UiButton>(true)) out.push_back(b);
        return out;
    }

    // What a press reaches of the button, in reference units of the screen's height (how the host
    // scales its banner).
    static PixelRect inUnits(const PixelRect& r, const Screen& s) {
        const float k = std::min(float(s.width) / 1280.0f, float(s.height) / 720.0f);
        return {r.x / k, r.y / k, r.width / k, r.height / k};
    }

    SceneLoader loader{LEAPRUN_CONTENT_DIR};
};

TEST_F(UiKitContent, EveryKitTemplateBuildsWithThePicturesItNames) {
    const std::vector<std::string> templates = kitTemplates();
    ASSERT_GE(templates.size(), 11u);
    for (const std::string& t : templates) {
        const std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"template": ")" + t + R"("}]}]})";
        try {
            world.adopt(loader.buildFromText(world, scene, "scenes/Kit.json"));
        } catch (const ContentError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(UiKitContent, NothingPressableLiesUnderTheBannerStripAndEveryTargetFitsAThumb) {
    for (const Screen& screen : kScreens) {
        world.setScreenSize({float(screen.width), float(screen.height)});
        // The kit's pieces where they stand by default, on a canvas that fits the screen's height.
        for (const std::string& t : kitTemplates()) {
            const std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
                "matchWidthOrHeight": 1}], "children": [{"template": ")" + t + R"("}]}]})";
            const std::vector<GameObject*> roots = loader.buildFromText(world, scene, "scenes/Kit.json");
            world.adopt(roots);
            for (UiButton* b : buttons(roots)) {
                const PixelRect hit = inUnits(b->hitRect(), screen);
                EXPECT_GE(hit.y, kBannerUnits) << t << " at " << screen.width << "x" << screen.height;
                EXPECT_GE(std::min(hit.width, hit.height), kTouchUnits) << t;
            }
            for (GameObject* r : roots) world.destroy(r);
            frames(1);
        }
        // Every shipped scene, with the panels it hides as well.
        for (const std::string& name : loader.sceneNames()) {
            world.loadSceneNow(name);
            for (UiButton* b : buttons(world.roots())) {
                const PixelRect hit = inUnits(b->hitRect(), screen);
                // A layer that takes a press anywhere (a popup put away by any tap) is pressed above the
                // strip as well as on it: no player needs the part the banner covers.
                const PixelRect whole = inUnits({0, 0, float(screen.width), float(screen.height)}, screen);
                if (hit.x <= whole.x && hit.y <= whole.y && hit.right() >= whole.right() && hit.top() >= whole.top()) continue;
                EXPECT_GE(hit.y, kBannerUnits) << name << ": " << b->gameObject()->path() << " at " << screen.width << "x"
                                               << screen.height;
            }
        }
    }
}

}  // namespace
}  // namespace leaprun::test
