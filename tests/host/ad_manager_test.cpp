/*
 * Runs ADManager against a recording host and checks the host calls it makes, the lines it logs,
 * and how time, market, ad type and build flags steer it. AdWorld builds the manager object
 * inactive, lets the test set fields, then activates it and runs the first frame, in which
 * start-up asks the host for the ad type. Tests then call operations or post host messages, and
 * compare take() with the calls they expect. A posted message is delivered during a frame, so one
 * has to run before its effect can be seen.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/ad_manager.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace leaprun {
namespace {

using Call = RecordingHostBridge::Call;
constexpr const char* kHost = host_contract::kHostClass;
constexpr float kDt = 0.125f;  // exact in binary, so timer sums land on whole seconds

// Builds an expected call on the contract's host class, in the form that take() returns.
Call call(const char* method, HostArgs args = {}) { return {kHost, method, std::move(args)}; }

}  // namespace
// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of the type. That is why
// the unnamed namespace is closed around it: inside, the lookup would miss it and failed
// comparisons would print without the method and arguments.
void PrintTo(const RecordingHostBridge::Call& c, std::ostream* os) { *os << describeHostCall(c.method, c.args); }
namespace {

// Keeps the results in order of arrival, each with the index it was given, as in "complete 7".
struct VideoLog final : ADCallback {
    std::vector<std::string> heard;
    void onVideoComplete(int i) override { heard.push_back("complete " + std::to_string(i)); }
    void onVideoFailed(int i) override { heard.push_back("failed " + std::to_string(i)); }
    void onVideoClose(int i) override { heard.push_back("close " + std::to_string(i)); }
    void onVideoShow(int i) override { heard.push_back("show " + std::to_string(i)); }
};

// A world with a recording host and a manager object built as the start scene has it.
struct AdWorld {
    World world;
    RecordingHostBridge host;
    LogCapture log;
    ADManager* ad = nullptr;

    // hostAdType is the host's answer to getGGtype. With an empty value no answer is set up, so
    // the query fails.
    explicit AdWorld(std::optional<int> hostAdType = 1) {
        world.setFixedFrameTime(kDt);
        world.systemOf<HostBridgeSystem>().setBridge(&host);
        if (hostAdType) host.setActivityInt("getGGtype", *hostAdType);
    }

    GameObject* buildManagerObject() {
        GameObject* o = world.createObject("ADManager");
        o->setActive(false);  // fields are set before creation, as a scene load does
        // The names and nesting from here on are the ones start-up looks up, so they have to stay
        // in step with the manager.
        GameObject* canvas = world.createObject("Canvas_AD", o);
        world.createObject("Image", canvas);
        GameObject* test = world.createObject("ADTest", canvas);
        for (const char* name : {"native", "nativeImg", "InsertTest", "bannerTest", "videoTest", "InsertVideo", "gameCenterDialog"})
            world.createObject(name, test);
        GameObject* banner = o->find("Canvas_AD/ADTest/bannerTest");
        UiRect* rect = banner->addComponent<UiRect>();
        rect->anchorMin = rect->anchorMax = {0.5f, 0};
        rect->sizeDelta = {600, 90};
        // An odd position on purpose: start-up must keep the x of 3 and replace the y of -7 with
        // half the height, 90 / 2 = 45.
        rect->anchoredPosition = {3, -7};
        return o;
    }

    // The setup function runs after the component is added but before the object is activated, so
    // market and flags are in place when start-up reads them.
    ADManager* start(const std::function<void(ADManager&)>& setup = {}) {
        GameObject* o = buildManagerObject();
        ad = o->addComponent<ADManager>();
        if (setup) setup(*ad);
        o->setActive(true);
        world.frame(kDt);  // first frame: start-up
        return ad;
    }

    // Runs whole fixed frames: 2.5 s makes 20 frames of 0.125 s. A time that is no multiple of kDt
    // is rounded to the nearest frame.
    void run(float seconds) {
        for (int n = static_cast<int>(std::lround(seconds / kDt)); n > 0; --n) world.frame(kDt);
    }
    // Host calls since the last look.
    std::vector<Call> take() {
        // Looking also empties the record, so tests call this just to drop the start-up calls, and
        // host.count() starts from zero again afterwards.
        std::vector<Call> out = host.calls();
        host.clear();
        return out;
    }
};

void china(ADManager& a) { a.Locale_area = gnhw::CN; }

TEST(ADManager, StartUpInChinaShowsLogoFirstInterstitialAndBanner) {
    AdWorld w(1);
    w.start(china);
    EXPECT_EQ(ADManager::instance(), w.ad);
    EXPECT_TRUE(w.ad->isGuoNei);
    EXPECT_EQ(w.ad->ggtype, 1);
    EXPECT_EQ(w.ad->insertTimeLimit, 60);
    EXPECT_TRUE(w.ad->logoimg && w.ad->native && w.ad->nativeImg && w.ad->insertobj && w.ad->banerobj &&
                w.ad->videoobj && w.ad->fullScreenVideo && w.ad->entergameCenter);
    EXPECT_TRUE(w.ad->logoimg->activeSelf());
    EXPECT_EQ(w.ad->banerobj->getComponent<UiRect>()->anchoredPosition, Vec2(3, 45));  // half its height up
    const std::vector<std::string> startLines = {"===awake==", "===Start==", "==ggtype==1", "==showBanner=="};
    EXPECT_EQ(w.log.texts(), startLines);
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showBanner")}));

    // The logo goes after 2.5 s and the first interstitial follows one second later, so the two
    // runs are checked apart.
    w.run(2.5f);
    EXPECT_FALSE(w.ad->logoimg->activeSelf());  // hidden after 2.5 s
    EXPECT_TRUE(w.take().empty());
    w.run(1.0f);
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showInsert")}));  // first interstitial at 3.5 s
    // Still the full 60: the request went out in the last frame of the run, and no frame has
    // counted down since.
    EXPECT_EQ(w.ad->insertTimeCount, 60.0f - kDt * 0);              // cooldown starts with the request
}

TEST(ADManager, OutsideChinaAdTypeIsAlwaysThree) {
    // Abroad the host's answer is overruled whatever it is, even 0, which in China turns the ads
    // off.
    for (int answer : {0, 1, 2, 3, 7, -5}) {
        AdWorld w(answer);
        w.start();
        EXPECT_EQ(w.ad->ggtype, 3) << answer;
        EXPECT_EQ(w.ad->insertTimeLimit, 1);
        EXPECT_TRUE(w.log.contains("==ggtype==3"));
        EXPECT_FALSE(w.ad->logoimg->activeSelf());  // no logo outside China
        // Well past 3.5 s, when the first interstitial comes in China.
        w.run(5);
        EXPECT_EQ(w.take(), (std::vector<Call>{call("showBanner")}));  // and no start-up interstitial
    }
}

TEST(ADManager, CooldownFollowsTheAdType) {
    struct Case {
        int adType;
        int limit;
    };
    // Types 1, 2 and 3 set cooldowns of 60, 20 and 1 s; 4 and -1 leave the limit at 0.
    for (const Case c : {Case{1, 60}, Case{2, 20}, Case{3, 1}, Case{4, 0}, Case{-1, 0}}) {
        AdWorld w(c.adType);
        // In the APP market the host's answer stands, so every type can be tried. isApplication
        // keeps the start-up interstitial away, which would otherwise start a cooldown of its own.
        w.start([](ADManager& a) { a.Locale_area = gnhw::APP; a.isApplication = true; });
        EXPECT_EQ(w.ad->insertTimeLimit, c.limit) << c.adType;
        w.take();
        w.ad->showInsert();
        w.ad->showInsert();  // at once: only a zero cooldown lets it through
        EXPECT_EQ(w.host.count("showInsert"), c.limit == 0 ? 2u : 1u) << c.adType;
    }
}

TEST(ADManager, CooldownBlocksBothInterstitialFormsUntilItRunsOut) {
    AdWorld w(1);
    // The long banner interval keeps the refresh, otherwise due at 25 s, out of the 60 s that this
    // test runs.
    w.start([](ADManager& a) { china(a); a.isApplication = true; a.bannertimejg = 1000; });
    w.take();
    w.ad->showInsert();
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showInsert")}));
    w.run(10);
    w.log.clear();
    w.ad->showInsert();
    w.ad->showInsertCloseSize(4);
    EXPECT_TRUE(w.take().empty());
    ASSERT_EQ(w.log.lines().size(), 2u);
    const std::string prefix = "==插屏间隔未到==";
    // rfind at position 0 tests that the line starts with the prefix. What follows it is the time
    // left, about 50 after 10 of the 60 seconds.
    for (const LogLine& line : w.log.lines()) {
        ASSERT_EQ(line.text.rfind(prefix, 0), 0u) << line.text;
        // The remaining seconds print in the shortest form that reads back as the same float.
        EXPECT_EQ(line.text.substr(prefix.size()), str(w.ad->insertTimeCount));
        EXPECT_EQ(std::stof(line.text.substr(prefix.size())), w.ad->insertTimeCount);
    }
    EXPECT_NEAR(w.ad->insertTimeCount, 50, 1e-3);
    // Uses up the rest of the cooldown. The refused requests above must not have restarted it.
    w.run(50);
    w.ad->showInsertCloseSize(4);
    // The form with a close size has its own host method, which gets the size as its argument, but
    // it shares the cooldown with the plain form.
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showInsertSzie", {4})}));
    EXPECT_TRUE(w.log.contains("==showInsert=="));
}

TEST(ADManager, DelayedInterstitialRestartsItsWait) {
    AdWorld w(4);  // no cooldown, so only the delay decides
    w.start([](ADManager& a) { china(a); a.isApplication = true; });
    w.take();
    w.ad->showInsertDelay(1);
    w.run(0.5f);
    w.ad->showInsertDelay(1);
    // Ends 1.375 s after the first request and 0.875 s after the second. The first would have come
    // due by now, so an empty record shows that its wait was replaced.
    w.run(1 - kDt);
    EXPECT_TRUE(w.take().empty());
    w.run(kDt);  // one second after the second request
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showInsert")}));
    // A further 5 s shows that the request is used up once it has fired.
    w.run(5);
    EXPECT_TRUE(w.take().empty());
    EXPECT_FALSE(w.ad->canShowInsert);
}

// Real-time timers go on at time scale 0; the start-up steps are on game time and wait.
TEST(ADManager, PauseStopsOnlyTheStartUpSteps) {
    // Ad type 2 gives a cooldown of 20 s, short enough to watch it run down while the game is
    // paused.
    AdWorld w(2);
    w.start(china);
    w.world.setTimeScale(0);
    w.take();
    w.run(25);
    EXPECT_TRUE(w.ad->logoimg->activeSelf());
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showBanner")}));  // the refresh at 25 s
    w.ad->showInsertDelay(1);
    w.run(1);
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showInsert")}));
    w.run(10);
    // 10 of the 20 seconds are gone although the time scale is 0.
    EXPECT_NEAR(w.ad->insertTimeCount, 10, 1e-3);  // the cooldown ran down in real time

    w.world.setTimeScale(1);
    // Game time moves again, so the logo goes after 2.5 s and the first interstitial comes at 3.5
    // s. By then the cooldown has fallen from 10 to about 6.5 s, which is the "6." in the log line
    // below.
    w.run(3.5f);
    EXPECT_FALSE(w.ad->logoimg->activeSelf());
    EXPECT_TRUE(w.take().empty());  // the first interstitial came, and met the cooldown
    EXPECT_TRUE(w.log.containsSubstring("==插屏间隔未到==6."));
    // Clears the last 6.5 s of the cooldown. Only 21.5 s have passed since the last banner, so no
    // refresh mixes into the calls checked next.
    w.run(7);
    w.ad->showInsert();
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showInsert")}));
}

TEST(ADManager, NoAdsGrantTheRewardAtOnce) {
    struct Case {
        gnhw market;
        std::optional<int> hostAdType;  // empty: the query fails, the designed 0 stays
        const char* toast;
    };
    // Outside China each answer becomes type 3, so type 0 can be had there only through a query
    // that fails.
    const Case cases[] = {{gnhw::CN, 0, "成功获得奖励"}, {gnhw::EN, std::nullopt, "Reward for success"}};
    for (const Case& c : cases) {
        AdWorld w(c.hostAdType);
        w.start([&](ADManager& a) { a.Locale_area = c.market; });
        ASSERT_EQ(w.ad->ggtype, 0);
        w.take();
        int rewards = 0;
        w.ad->showVideo([&] { ++rewards; }, nullptr);
        // The reward came inside showVideo() itself, with no host message and no frame run.
        EXPECT_EQ(rewards, 1);
        EXPECT_EQ(w.take(), (std::vector<Call>{call("androidToast", {std::string(c.toast)})}));
        EXPECT_FALSE(w.log.contains("==showVideo=="));

        auto video = std::make_shared<VideoLog>();
        // The object form hands back the index it was called with, here 7.
        w.ad->showVideo(video, 7);
        EXPECT_EQ(video->heard, (std::vector<std::string>{"complete 7"}));
        EXPECT_EQ(w.host.count("showVideo"), 0u);
        EXPECT_TRUE(w.log.contains("==ggtype=0="));

        // Every other ad is off with its marker line.
        w.log.clear();
        w.ad->showBanner();
        w.ad->showInsert();
        w.ad->showFullScreenVideo();
        w.ad->showNative(1, 2, 3);
        w.ad->showNativeImage(1, 2, 3, nullptr);
        EXPECT_EQ(w.log.texts(), (std::vector<std::string>{"==ggtype=0=", "==ggtype == 0==", "==ggtype == 0==",
                                                           "==ggtype == 0==", "==ggtype == 0=="}));
        EXPECT_EQ(w.take().size(), 1u);  // only the toast above
    }
}

TEST(ADManager, VideoResultsRunCallbacksAndToastInBothMarkets) {
    struct Case {
        const char* message;
        const char* china;
        const char* elsewhere;
    };
    const Case cases[] = {
        {"onVideoComplete", "成功获得奖励", "Reward for success"},
        {"onVideoFailed", "暂时无广告", "No advertising for the time being"},
        {"onVideoClose", "未观看完整视频无法获得奖励", "No reward for not watching full video"},
        {"onVideoShow", "观看完整视频可获得奖励", "Watch the full video for a reward"},
    };
    for (gnhw market : {gnhw::CN, gnhw::EN}) {
        for (const Case& c : cases) {
            AdWorld w(1);
            w.start([&](ADManager& a) { a.Locale_area = market; a.isApplication = true; });
            int rewards = 0, failures = 0;
            w.ad->showVideo([&] { ++rewards; }, [&] { ++failures; });
            // Drops the showVideo request, so that the toast is the one call left to compare.
            w.take();
            w.log.clear();
            w.host.post("ADManager", c.message);
            w.world.frame(kDt);
            // A closed video counts as a failure just as a failed one does, and onVideoShow runs
            // neither callback.
            bool complete = std::string(c.message) == "onVideoComplete";
            bool failed = std::string(c.message) == "onVideoFailed" || std::string(c.message) == "onVideoClose";
            EXPECT_EQ(rewards, complete ? 1 : 0) << c.message;
            EXPECT_EQ(failures, failed ? 1 : 0) << c.message;
            EXPECT_TRUE(w.log.contains(str("==", c.message, "==")));
            const char* text = market == gnhw::CN ? c.china : c.elsewhere;
            EXPECT_EQ(w.take(), (std::vector<Call>{call("androidToast", {std::string(text)})})) << c.message;
        }
    }
}

TEST(ADManager, ObjectFormPassesItsIndexAndResultsKeepTheirCallbacks) {
    AdWorld w(1);
    w.start([](ADManager& a) { a.isApplication = true; });
    auto video = std::make_shared<VideoLog>();
    w.log.clear();
    w.ad->showVideo(video, 4);
    EXPECT_EQ(w.log.texts().front(), "==showVideo==");
    EXPECT_EQ(w.host.count("showVideo"), 1u);
    // Success, close and failure are posted for one request to show that no result clears the
    // callbacks for those after it.
    for (const char* m : {"onVideoShow", "onVideoComplete", "onVideoClose", "onVideoFailed"}) w.host.post("ADManager", m);
    w.world.frame(kDt);
    EXPECT_EQ(video->heard, (std::vector<std::string>{"show 4", "complete 4", "close 4", "failed 4"}));

    // A function-form request with no failure callback leaves the old object callback in place.
    video->heard.clear();
    int rewards = 0;
    w.ad->showVideo([&] { ++rewards; }, nullptr);
    w.host.post("ADManager", "onVideoFailed");
    w.host.post("ADManager", "onVideoComplete");
    w.host.post("ADManager", "onVideoComplete");  // a second completion rewards again
    w.world.frame(kDt);
    // The function form took over the success callback, so the object hears the failure only, and
    // both completions go to the reward function.
    EXPECT_EQ(video->heard, (std::vector<std::string>{"failed 4"}));
    EXPECT_EQ(rewards, 2);

    // Once the caller lets its callback go, results only toast.
    video.reset();
    w.take();
    // Called directly and not posted, so the toast can be read without running a frame.
    w.ad->onVideoFailed();
    EXPECT_EQ(w.take().size(), 1u);
}

TEST(ADManager, CompletionNeedsTheActiveManagerObject) {
    AdWorld w(1);
    w.start([](ADManager& a) { a.isApplication = true; });
    int rewards = 0;
    w.ad->showVideo([&] { ++rewards; }, nullptr);
    // Completion depends on finding the manager object by its name. Under another name the result
    // gives no reward and no toast, and logs just the name it looked for.
    w.ad->gameObject()->setName("Renamed");
    w.take();
    w.log.clear();
    w.ad->onVideoComplete();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(w.log.texts(), (std::vector<std::string>{"ADManager"}));
    EXPECT_TRUE(w.take().empty());
}

// Every operation with its host method, arguments and log line.
TEST(ADManager, OperationsCallTheHost) {
    struct Case {
        std::function<void(ADManager&)> op;
        std::vector<Call> calls;
        std::vector<std::string> lines;
    };
    // Calls and lines are compared whole and in order. The last three cases belong together:
    // exitGame asks for an interstitial and then for the exit dialog; an OPPO build skips the
    // interstitial; and a running cooldown blocks the interstitial but not the dialog.
    const Case cases[] = {
        {[](ADManager& a) { a.showBanner(); }, {call("showBanner")}, {"==showBanner=="}},
        {[](ADManager& a) { a.showFullScreenVideo(); }, {call("FullScreenVideo")}, {"====unit=====showFullScreenVideo"}},
        {[](ADManager& a) { a.showNative(5, -6, 7); }, {call("showNative", {5, -6, 7})}, {"====unit=====showNative"}},
        {[](ADManager& a) { a.hideNative(); }, {call("hideNative")}, {"====unit=====hideNative"}},
        {[](ADManager& a) { a.showNativeImage(1, 2, 3, nullptr); }, {call("showNativeImage", {1, 2, 3})}, {"====unit=====showNativeImage"}},
        {[](ADManager& a) { a.hideNativeImg(); }, {call("hideNativeImage")}, {"====unit=====hideNativeImg"}},
        {[](ADManager& a) { a.nativeImageBtnClicked(); }, {call("nativeImageBtnClicked")}, {"====unit=====nativeImageBtnClicked"}},
        {[](ADManager& a) { a.showVideo(nullptr, nullptr); }, {call("showVideo")}, {"==showVideo=="}},
        {[](ADManager& a) { a.enterVivoGameCenter(nullptr); }, {call("enterVivoGameCenter")}, {}},
        {[](ADManager& a) { a.onEvent("level_1"); }, {call("onEvent", {std::string("level_1")})}, {"====unit=====onEvent:level_1"}},
        {[](ADManager& a) { a.yizc(); }, {call("yszc")}, {"==yszc=="}},
        {[](ADManager& a) { a.more(); }, {call("more")}, {"==more=="}},
        {[](ADManager& a) { a.showslts(16, "16+"); }, {call("slts", {16, std::string("16+")})}, {}},
        {[](ADManager& a) { a.androidToast("hi"); }, {call("androidToast", {std::string("hi")})}, {}},
        {[](ADManager& a) { a.exitGame(); }, {call("showInsert"), call("exitGame")}, {"==showInsert=="}},
        {[](ADManager& a) { a.isOPPO = true; a.exitGame(); }, {call("exitGame")}, {}},
        {[](ADManager& a) { a.showInsert(); a.exitGame(); }, {call("showInsert"), call("exitGame")},
         {"==showInsert==", "==插屏间隔未到==60"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A new world for each case, so that a cooldown or flag set by one operation cannot change
        // the next.
        AdWorld w(1);
        // China with ad type 1 gives the 60 s cooldown that the last case prints.
        w.start([](ADManager& a) { a.Locale_area = gnhw::CN; a.isApplication = true; });
        w.take();
        w.log.clear();
        cases[i].op(*w.ad);
        EXPECT_EQ(w.take(), cases[i].calls) << "case " << i;
        EXPECT_EQ(w.log.texts(), cases[i].lines) << "case " << i;
    }
}

TEST(ADManager, HostAnswersReachTheirCallbacks) {
    AdWorld w(1);
    w.start([](ADManager& a) { a.isApplication = true; });
    std::vector<std::string> heard;
    w.host.post("ADManager", "onRetrurnBtnStr", "early");  // before any request: ignored
    w.world.frame(kDt);
    w.ad->showNativeImage(0, 0, 1, [&](const std::string& s) { heard.push_back("button " + s); });
    w.ad->enterVivoGameCenter([&] { heard.push_back("centre"); });
    w.ad->reigstExitCb([&] { heard.push_back("exit"); });
    for (int i = 0; i < 2; ++i) {  // nothing is cleared by an answer
        w.host.post("ADManager", "onRetrurnBtnStr", "安装");
        w.host.post("ADManager", "enterVivoGameCenterSucccess");
        w.host.post("ADManager", "hostExitGame");
    }
    w.world.frame(kDt);
    // The text "early" is missing because no callback was set when it arrived. The rest come in
    // the order posted, once for each round.
    EXPECT_EQ(heard, (std::vector<std::string>{"button 安装", "centre", "exit", "button 安装", "centre", "exit"}));
    EXPECT_EQ(w.log.count("==hostExitGame=="), 2u);
}

// The host reaches the seven result methods and nothing else.
TEST(ADManager, HostCannotCallGameOperations) {
    AdWorld w(1);
    w.start([](ADManager& a) { a.isApplication = true; });
    w.take();
    for (const char* m : {"showInsert", "exitGame", "showBanner", "logo", "androidToast", "setTimeOut"})
        w.host.post("ADManager", m);
    // Opened after the posts and before the frame, so it holds what delivery logs: one line for
    // each of the six messages. A method that exists but is closed to the host gets another text
    // than one the host cannot name at all.
    LogCapture log;
    w.world.frame(kDt);
    EXPECT_TRUE(w.take().empty());
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_TRUE(log.contains("host message ADManager.showInsert dropped: not callable by the host"));
    EXPECT_TRUE(log.contains("host message ADManager.setTimeOut dropped: no such method"));
    // One byte over the limit: post() itself refuses the message and returns false, without
    // waiting for a frame.
    EXPECT_FALSE(w.host.post("ADManager", "onRetrurnBtnStr", std::string(HostMessageQueue::kMaxPayloadBytes + 1, 'x')));
}

TEST(ADManager, BuildFlagsShapeTheStartUp) {
    struct Case {
        const char* name;
        std::function<void(ADManager&)> setup;
        bool logoAfterStart;  // the logo is designed active
        size_t startUpInterstitials;
    };
    // The logo is hidden only abroad in a build without isApplication. The start-up interstitial
    // needs China and neither of the two flags.
    const Case cases[] = {
        {"china", [](ADManager& a) { china(a); }, true, 1},
        {"oppo", [](ADManager& a) { china(a); a.isOPPO = true; }, true, 0},
        {"application", [](ADManager& a) { china(a); a.isApplication = true; }, true, 0},
        {"application abroad", [](ADManager& a) { a.isApplication = true; }, true, 0},
        {"abroad", [](ADManager&) {}, false, 0},
    };
    for (const Case& c : cases) {
        AdWorld w(1);
        w.start(c.setup);
        EXPECT_EQ(w.ad->logoimg->activeSelf(), c.logoAfterStart) << c.name;
        // checkIsOppo is static and outlives each world, so start-up has to write it even when the
        // flag is off; otherwise the true of the "oppo" case would remain.
        EXPECT_EQ(ADManager::checkIsOppo, w.ad->isOPPO) << c.name;
        // Long enough for the interstitial at 3.5 s and too short for the banner refresh at 25 s,
        // hence the single banner.
        w.run(4);
        EXPECT_EQ(w.host.count("showInsert"), c.startUpInterstitials) << c.name;
        EXPECT_EQ(w.host.count("showBanner"), 1u) << c.name;
    }
    // OPPO builds show no interstitial before the exit dialog either.
    AdWorld w(1);
    w.start([](ADManager& a) { china(a); a.isOPPO = true; });
    w.take();
    w.ad->exitGame();
    EXPECT_EQ(w.take(), (std::vector<Call>{call("exitGame")}));
}

// Without an answer to the ad-type query the manager keeps its designed type and does nothing else at
// start-up; the game runs on.
TEST(ADManager, FailedAdTypeQuerySkipsTheRestOfStartUp) {
    for (int designed : {0, 2}) {
        AdWorld w(std::nullopt);
        w.start([&](ADManager& a) { china(a); a.ggtype = designed; });
        EXPECT_EQ(w.ad->ggtype, designed);
        // Even the designed type 2, which otherwise means 20 s, gets no cooldown: start-up stops
        // at the failed query, before the limit is set and the children are looked up.
        EXPECT_EQ(w.ad->insertTimeLimit, 0);
        EXPECT_FALSE(w.ad->logoimg);
        EXPECT_TRUE(w.log.containsSubstring("host query getGGtype() failed"));
        EXPECT_FALSE(w.log.contains("==ggtype==0"));
        w.run(30);
        EXPECT_EQ(w.host.count("showInsert"), 0u);
        EXPECT_EQ(w.host.count("showBanner"), designed == 0 ? 0u : 1u);  // the refresh at 25 s
        // With type 0 the refresh still comes due, but leaves its marker line in place of a host
        // call.
        if (designed == 0) {
            EXPECT_TRUE(w.log.contains("==ggtype=0="));
        }
    }
}

TEST(ADManager, FailedHostCallAbortsItsOperation) {
    AdWorld w(1);
    // Makes the host fail this one method, while the others still answer.
    w.host.setMissing("showInsert");
    w.start([](ADManager& a) { a.isApplication = true; });
    w.take();
    w.ad->exitGame();
    EXPECT_TRUE(w.take().empty());  // the interstitial failed, so the exit dialog was not asked for
    EXPECT_TRUE(w.log.containsSubstring("host call com.leaprun.host.LeaprunActivity.showInsert() failed"));
    w.ad->showInsertDelay(1);
    w.run(3);
    // One line from exitGame and one from the delayed request, as the line is logged before the
    // host call fails. The 3 s leave two more in which a retry would have shown.
    EXPECT_EQ(w.log.count("==showInsert=="), 2u);  // the delayed one tried once and is not retried
    EXPECT_FALSE(w.ad->canShowInsert);
}

TEST(ADManager, SecondManagerRemovesItself) {
    AdWorld w(1);
    w.start([](ADManager& a) { a.isApplication = true; });
    bool fired = false;
    // A timer on the first manager, to show at the end that the arrival and removal of the copy
    // did not disturb it.
    ASSERT_TRUE(w.ad->setTimeOut([&] { fired = true; }, 1));
    GameObject* copy = w.buildManagerObject();
    // A Ref turns false once its component is destroyed. A plain pointer could not be tested after
    // the frame below.
    Ref<ADManager> second = copy->addComponent<ADManager>();
    copy->setActive(true);
    w.world.frame(kDt);
    EXPECT_EQ(ADManager::instance(), w.ad);
    EXPECT_FALSE(second);
    EXPECT_EQ(w.log.count("===Start=="), 1u);  // the copy never reached its first frame
    EXPECT_TRUE(w.world.isPersistent(w.ad->gameObject()));
    w.run(1);
    EXPECT_TRUE(fired);
}

TEST(ADManager, TimeOutsRunOnceOnRealTime) {
    AdWorld w(1);
    w.start([](ADManager& a) { a.isApplication = true; });
    // Game time stands still for the whole test, so whatever fires here runs on real time.
    w.world.setTimeScale(0);
    int runs = 0;
    // Kept in a variable because the same callback has to be passed again for the pending check to
    // refuse it.
    Action once([&] { ++runs; });
    ASSERT_TRUE(w.ad->setTimeOut(once, 0.5f));
    w.run(0.25f);
    w.log.clear();
    EXPECT_FALSE(w.ad->setTimeOut(once, 10));  // still pending: refused, keeps its time
    EXPECT_TRUE(w.log.contains("setTimeOut: that callback is already pending"));
    // Completes the 0.5 s of the first request. Had the refused one replaced it, the callback
    // would still have 9.75 s to wait.
    w.run(0.25f);
    EXPECT_EQ(runs, 1);
    w.run(2);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(w.ad->times.empty());
    // A delay of 0 does not run the callback within the call; it comes due in the next frame.
    EXPECT_TRUE(w.ad->setTimeOut(once, 0));  // done, so it may come again
    w.world.frame(kDt);
    EXPECT_EQ(runs, 2);

    // One registered while the table runs waits for the next frame.
    Action later([&] { runs += 10; });
    ASSERT_TRUE(w.ad->setTimeOut([&] { ASSERT_TRUE(w.ad->setTimeOut(later, 0)); }, 0));
    // Runs the outer callback, which only registers the inner one, so the count stays at 2. The
    // following frame adds the 10.
    w.world.frame(kDt);
    EXPECT_EQ(runs, 2);
    w.world.frame(kDt);
    EXPECT_EQ(runs, 12);

    EXPECT_FALSE(w.ad->setTimeOut(nullptr, 1));
    // NaN compares false with every number, so such a timer could not be counted down to its end.
    EXPECT_FALSE(w.ad->setTimeOut([] {}, std::numeric_limits<float>::quiet_NaN()));
}

// A frame that stalled for 30 s (the app behind a host ad) counts 30 s on every timer, not the frame
// time the world caps at 1/3 s: otherwise a 60 s cooldown would fall by a third of a second.
TEST(ADManager, TimersCountTheWholeChangeInRealTime) {
    AdWorld w(1);
    w.start([](ADManager& a) {
        a.Locale_area = gnhw::CN;  // where ad type 1 holds: a 60 s cooldown
        a.isApplication = true;
    });
    // Turns the fixed frame time off, so that the 30 s passed to frame() below count as real time.
    w.world.setFixedFrameTime(0);
    w.ad->showInsert();
    int runs = 0;
    ASSERT_TRUE(w.ad->setTimeOut([&] { ++runs; }, 10));
    w.ad->showInsertDelay(1);
    w.take();
    w.log.clear();
    // One frame moves each timer by 30 s: the cooldown falls from 60 to 30, and the 10 s time-out,
    // the 1 s interstitial delay and the 25 s banner interval all come due together.
    w.world.frame(30.0f);
    EXPECT_NEAR(w.ad->insertTimeCount, 30, 1e-3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showBanner")})) << "the banner is due after 25 s";
    EXPECT_TRUE(w.log.contains("==插屏间隔未到==30")) << "the delayed interstitial came due and met the cooldown";
    // Another 30 s brings the cooldown to 0 and the banner round again, so the interstitial asked
    // for next goes through.
    w.world.frame(30.0f);
    w.ad->showInsert();
    EXPECT_EQ(w.take(), (std::vector<Call>{call("showBanner"), call("showInsert")}));
}

// A callback from a scene object does nothing once that object is gone.
TEST(ADManager, CallbacksOfDestroyedObjectsDoNothing) {
    AdWorld w(1);
    w.start([](ADManager& a) { a.isApplication = true; });
    GameObject* popup = w.world.createObject("ContinuePopup");
    int rewards = 0;
    // whileAlive ties the callback to the popup: it is skipped once that object is gone, though
    // the manager still holds it.
    w.ad->showVideo(whileAlive(popup, [&](GameObject&) { ++rewards; }), nullptr);
    w.world.destroy(popup);
    // Lets the destruction take effect before the host reports its result.
    w.world.frame(kDt);
    w.host.post("ADManager", "onVideoComplete");
    w.world.frame(kDt);
    EXPECT_EQ(rewards, 0);
    // Shows that the message did arrive, so the missing reward is due to the destroyed popup and
    // not to a lost message.
    EXPECT_TRUE(w.log.contains("==onVideoComplete=="));
}

}  // namespace
}  // namespace leaprun
