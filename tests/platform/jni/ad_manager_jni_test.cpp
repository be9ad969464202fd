#include <gtest/gtest.h>

#include "host/ad_manager.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/jni/test_vm.h"

namespace leaprun {
namespace {

// The ad manager against a real VM: what it calls arrives in Java with its arguments, and what the Java
// host posts from its own threads comes back as results.
TEST(AdManagerOverJni, DrivesVideoInterstitialAndAMissingMethod) {
    ASSERT_NE(vm().hostClass, nullptr);
    vm().takeCalls();
    LogCapture log;
    World world;
    world.setFixedFrameTime(0.125f);
    JniHostBridge bridge(vm().vm, vm().activity(2, 1));
    std::string error;
    ASSERT_TRUE(bridge.registerMessageReceiver(host_contract::kHostClass, error)) << error;
    world.systemOf<HostBridgeSystem>().setBridge(&bridge);

    GameObject* o = world.createObject("ADManager");
    o->setActive(false);
    ADManager* ad = o->addComponent<ADManager>();
    ad->Locale_area = gnhw::CN;
    ad->isApplication = true;
    o->setActive(true);
    world.frame(0.125f);
    EXPECT_EQ(ad->ggtype, 2);
    EXPECT_EQ(vm().takeCalls(), (std::vector<std::string>{"showBanner()"}));

    // Rewarded video: Java answers with onVideoShow and onVideoComplete from threads of its own.
    int rewards = 0;
    ad->showVideo([&] { ++rewards; }, nullptr);
    EXPECT_EQ(rewards, 0);
    world.frame(0.125f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(vm().takeCalls(), (std::vector<std::string>{"showVideo()", "androidToast(观看完整视频可获得奖励)",
                                                         "androidToast(成功获得奖励)"}));

    // Interstitial one second after the request, then the cooldown of ad type 2 holds the next one.
    ad->showInsertDelay(1);
    for (int i = 0; i < 8; ++i) world.frame(0.125f);
    ad->showInsertCloseSize(3);
    EXPECT_EQ(vm().takeCalls(), (std::vector<std::string>{"showInsert()"}));
    EXPECT_TRUE(log.containsSubstring("==插屏间隔未到==20"));

    // A method the host lacks is logged; the game goes on and the next request works.
    ad->hideNativeImg();
    EXPECT_TRUE(log.containsSubstring("host call com.leaprun.host.LeaprunActivity.hideNativeImage() failed: no static method"));
    std::string button;
    ad->showNativeImage(10, 20, 2, [&](const std::string& s) { button = s; });
    world.frame(0.125f);
    EXPECT_EQ(button, "安装 🎮");
    ad->showslts(12, "适龄提示");
    EXPECT_EQ(vm().takeCalls(), (std::vector<std::string>{"showNativeImage(10, 20, 2)", "slts(12, 适龄提示)"}));
    EXPECT_FALSE(vm().env->ExceptionCheck());
}

}  // namespace
}  // namespace leaprun
