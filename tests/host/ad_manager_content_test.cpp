/*
 * Loads the shipped ad manager template through the scene loader and runs one frame, to show that
 * the content gives ADManager the children, class name and flags that its start-up relies on.
 */
#include <gtest/gtest.h>

#include "host/ad_manager.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui_rect.h"

namespace leaprun {
namespace {

// The shipped manager template has every child the start-up looks up, and takes build flags per instance.
TEST(ADManagerContent, TemplateStartsWithoutErrors) {
    // Created ahead of the load, so that it also holds lines logged while the template is read;
    // the loop at the end looks through them for errors.
    LogCapture log;
    World world;
    world.setFixedFrameTime(0.125f);
    RecordingHostBridge host;
    host.setActivityInt("getGGtype", 1);
    world.systemOf<HostBridgeSystem>().setBridge(&host);
    Assets::setContentRoot(LEAPRUN_CONTENT_DIR);
    SceneLoader loader(LEAPRUN_CONTENT_DIR);
    std::vector<GameObject*> staged = loader.buildFromText(world, R"({"objects": [
        {"template": "templates/ad_manager.json", "set": {"ADManager.Locale_area": "CN", "ADManager.isOPPO": true}}]})",
                                                           "scenes/Start.json");
    // The loader's objects have to be handed to the world before the frame that starts them.
    world.adopt(staged);
    world.frame(0.125f);

    ADManager* ad = ADManager::instance();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->calssl, host_contract::kHostClass);
    EXPECT_TRUE(ad->isGuoNei);
    EXPECT_TRUE(ad->isOPPO);
    EXPECT_TRUE(ad->logoimg && ad->native && ad->nativeImg && ad->insertobj && ad->banerobj && ad->videoobj &&
                ad->fullScreenVideo && ad->entergameCenter);
    EXPECT_TRUE(ad->logoimg->activeSelf());
    EXPECT_EQ(ad->banerobj->getComponent<UiRect>()->anchoredPosition, Vec2(0, 50));  // on the bottom edge
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // One frame of 0.125 s is enough for the banner request alone.
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"showBanner"}));
}

}  // namespace
}  // namespace leaprun
