// The shipped start scene in a world with a recording host: the ad manager with the children its
// start-up looks up, and the flow that leaves for the next scene once that start-up is done.
#include <gtest/gtest.h>

#include <optional>

#include "host/ad_manager.h"
#include "host/start_scene_flow.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

namespace leaprun {
namespace {

constexpr float kDt = 0.125f;

// The real start scene with the manager's market set as a build would set it; the next scene is a
// stand-in, so these tests need none of the game's level behaviours.
class StartScenes final : public SceneSource {
public:
    explicit StartScenes(Json managerSettings) : settings_(std::move(managerSettings)) {}

    std::vector<GameObject*> build(World& world, const std::string& name) override {
        if (name != "Start")
            return loader_.buildFromText(world, R"({"objects": [{"name": "Next scene"}]})", "scenes/" + name + ".json");
        const std::string file = loader_.scenePath("Start");
        Json scene = parseContentJson(readContentFile(file), file);
        Json objects = Json::array();
        for (Json& o : scene["objects"]) {
            if (o.value("template", "") == "templates/ad_manager.json") {
                o["set"] = settings_;
                o.erase("components");  // the language's, game code
            }
            // The language manager and the China-only start popup are game code, outside this library.
            const std::string t = o.value("template", "");
            if (t != "templates/language_manager.json" && t != "templates/start_popup.json") objects.push_back(o);
        }
        scene["objects"] = objects;
        return loader_.buildFromText(world, scene.dump(), "scenes/Start.json");
    }

private:
    SceneLoader loader_{LEAPRUN_CONTENT_DIR};
    Json settings_;
};

struct FlowCase {
    const char* name;
    Json managerSettings;
    std::optional<int> hostAdType;  // empty: the query fails
    float timeScale;
    float stillThereAt;             // seconds: the start scene is still active then...
    float goneBy;                   // ...and has given way to the next one by then
    std::vector<std::string> calls;  // host calls over the first 4 s
};

TEST(StartScene, GoesOnOnceTheAdManagerStartUpIsDone) {
    const FlowCase cases[] = {
        // Outside China no logo: on at the first chance, the third frame (start-up, decision, load).
        {"outside China", Json::object(), 1, 1, 0, 3 * kDt, {"showBanner"}},
        // China: the logo is up for 2.5 s of game time, and the manager's first interstitial comes on
        // its own time in the next scene.
        {"China", {{"ADManager.Locale_area", "CN"}}, 1, 1, 2.5f, 2.5f + 3 * kDt, {"showBanner", "showInsert"}},
        // No ad type from the host: the start-up stops short, the logo never shows, ads stay off.
        {"no host answer", {{"ADManager.Locale_area", "CN"}}, std::nullopt, 1, 0, 3 * kDt, {}},
        {"application build", {{"ADManager.Locale_area", "CN"}, {"ADManager.isApplication", true}}, 2, 1, 0,
         3 * kDt, {"showBanner"}},
        // Paused, the logo would wait for ever; the flow's own limit runs on real time.
        {"paused", {{"ADManager.Locale_area", "CN"}}, 1, 0, 10, 10 + 3 * kDt, {"showBanner"}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        World world;
        world.setFixedFrameTime(kDt);
        RecordingHostBridge host;
        if (c.hostAdType) host.setActivityInt("getGGtype", *c.hostAdType);
        world.systemOf<HostBridgeSystem>().setBridge(&host);
        StartScenes scenes(c.managerSettings);
        SceneLoader(LEAPRUN_CONTENT_DIR).loadProject(world);  // layers and assets
        world.setSceneSource(&scenes);
        world.setSceneList({"Start", "HomeScene"});
        world.loadSceneNow("Start");
        world.setTimeScale(c.timeScale);

        ADManager* ad = ADManager::instance();
        ASSERT_NE(ad, nullptr);
        for (const char* path : {"Canvas_AD/Image", "Canvas_AD/ADTest/native", "Canvas_AD/ADTest/nativeImg",
                                 "Canvas_AD/ADTest/InsertTest", "Canvas_AD/ADTest/bannerTest", "Canvas_AD/ADTest/videoTest",
                                 "Canvas_AD/ADTest/InsertVideo", "Canvas_AD/ADTest/gameCenterDialog"})
            EXPECT_NE(ad->gameObject()->find(path), nullptr) << path;
        EXPECT_FALSE(ad->gameObject()->find("Canvas_AD/Image")->activeSelf()) << "hidden until the start-up shows it";

        float seconds = 0;
        std::optional<float> leftAt;
        while (seconds < std::max(4.0f, c.goneBy + kDt)) {
            world.frame(kDt);
            seconds += kDt;
            if (!leftAt && world.activeSceneName() != "Start") leftAt = seconds;
        }
        ASSERT_TRUE(leftAt.has_value());
        EXPECT_GT(*leftAt, c.stillThereAt);
        EXPECT_LE(*leftAt, c.goneBy);
        EXPECT_EQ(world.activeSceneName(), "HomeScene");
        EXPECT_NE(world.find("Next scene"), nullptr);
        EXPECT_EQ(world.findObjectOfType<StartSceneFlow>(true), nullptr);
        EXPECT_EQ(ADManager::instance(), ad) << "the manager lives on";
        EXPECT_EQ(host.methods(), c.calls);
        EXPECT_TRUE(log.contains("start scene: going on to HomeScene"));
        if (c.hostAdType) {  // else the failed query is the one error
            for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        }
    }
}

TEST(StartScene, UnknownNextSceneStaysWithAnError) {
    LogCapture log;
    World world;
    world.setFixedFrameTime(kDt);
    SceneLoader loader(LEAPRUN_CONTENT_DIR);
    std::vector<GameObject*> staged = loader.buildFromText(
        world, R"({"objects": [{"name": "Flow", "components": [{"type": "StartSceneFlow", "nextScene": "Nowhere"}]}]})",
        "scenes/Start.json");
    world.setSceneList({"Start"});
    world.adopt(staged);
    for (int i = 0; i < 4; ++i) world.frame(kDt);
    EXPECT_TRUE(log.containsSubstring("no scene \"Nowhere\" to go on to"));
    EXPECT_TRUE(world.lastLoadError().empty());
}

}  // namespace
}  // namespace leaprun
