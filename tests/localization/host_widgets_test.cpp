// The widgets that follow the ad policy and open the host's pages, on a world with the ad manager and
// the language manager of the start scene and a recording host.
#include <gtest/gtest.h>

#include <functional>

#include "host/ad_manager.h"
#include "host/widgets/adgg_type.h"
#include "host/widgets/guoneishow.h"
#include "host/widgets/inert_enable.h"
#include "host/widgets/loading_enable.h"
#include "host/widgets/more_script.h"
#include "host/widgets/sdk_platform_manager.h"
#include "host/widgets/start_pop_control.h"
#include "host/widgets/vivo_script.h"
#include "host/widgets/yszc_scripte.h"
#include "level/character_holder.h"
#include "localization/language_manager.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace leaprun {
namespace {

// Frame times add up without rounding error, so one second is exactly 64 frames and a wait ends on
// a predictable frame.
constexpr float kDt = 1.0f / 64;  // exact in binary

// Tests fill this with designated initializers, which must follow the order of declaration; fields
// left out keep these defaults.
struct Market {
    gnhw area = gnhw::EN;
    bool oppo = false, hasMore = false, application = false;
    int adType = 2;  // the host's answer (outside China the manager runs ads whatever it says)
    int startAdtime = 0;
};

// Each test gets its own world, recording host, log and in-memory preferences. The usual order is
// start() for the managers, then place() for a widget, then run() to let time pass.
struct HostWidgets : ::testing::Test {
    World world;
    RecordingHostBridge host;
    LogCapture log;
    PreferenceStore prefs{PreferenceStore::InMemory{}};
    ADManager* ads = nullptr;

    // The counters and flags are statics that outlive a world's widgets, so they are set back
    // before each test; otherwise an earlier test's activations would shift the counts expected
    // here.
    void SetUp() override {
        InertEnable::intime = 0;
        guoneishow::hasshow = false;
        CharacterHolder::dieTimes = 0;
        PreferenceStore::setCurrent(&prefs);
        world.setFixedFrameTime(kDt);
        world.systemOf<HostBridgeSystem>().setBridge(&host);
    }
    // Runs before the members are destroyed, so the global preference pointer is cleared while
    // prefs still exists. The fixed date and the OPPO flag are global too and would leak into
    // later tests.
    void TearDown() override {
        PreferenceStore::setCurrent(nullptr);
        Clock::setToday({});
        ADManager::checkIsOppo = false;
    }

    // Brings up both managers for a market and leaves the host's record empty. The host's answers
    // are set first, since the managers may ask for them as soon as they are activated.
    void start(const Market& m) {
        host.setActivityInt("getGGtype", m.adType);
        host.setActivityInt("getLanguageType", 2);
        // Tests post host messages to the name ADManager, so the object must carry exactly this
        // name.
        GameObject* o = world.createObject("ADManager");
        // Kept inactive while the fields are filled in, so that the manager's create hook sees the
        // market's values and not the defaults.
        o->setActive(false);
        ads = o->addComponent<ADManager>();
        ads->Locale_area = m.area;
        ads->isOPPO = m.oppo;
        ads->hasMore = m.hasMore;
        ads->isApplication = m.application;
        ads->startAdtime = m.startAdtime;
        ads->logoimg = nullptr;
        o->setActive(true);
        GameObject* l = world.createObject("LanguageManager");
        l->setActive(false);
        l->addComponent<LanguageManager>();
        l->setActive(true);
        world.frame(kDt);  // the managers' first frame
        // Has to come after the first frame, when the start-up has scheduled its calls; done
        // earlier, there would be nothing to cancel and they would show up in a test's counts.
        ads->cancelInvoke();       // the China start-up's logo and interstitial are not under test
        ads->insertTimeCount = 0;
        host.clear();
    }
    // An inactive object with the widget, set up, then activated as a scene would.
    template <class T>
    T* place(const std::string& name, const std::function<void(T&)>& setup = {}, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        o->setActive(false);
        T* widget = o->addComponent<T>();
        if (setup) setup(*widget);
        o->setActive(true);
        return widget;
    }
    // Rounds to the nearest whole frame: 0.9 s is 57.6 frames and runs 58, or 0.906 s. Checks
    // therefore keep some distance from the moment they test.
    void run(float seconds) {
        for (int n = static_cast<int>(std::lround(seconds / kDt)); n > 0; --n) world.frame(kDt);
    }
};

struct AdTypeWidget : HostWidgets, ::testing::WithParamInterface<int> {};

// At time scale 0 the 32 frames add no game time, so the panel stays even with ad type 0. Two
// frames at scale 1 then add about 0.031 s, enough for the wait to end; only ad type 0 hides it.
TEST_P(AdTypeWidget, HidesOnlyWithoutAdsAndOnlyOnceGameTimeHasRun) {
    const int adType = GetParam();
    start({.area = gnhw::CN, .adType = adType});
    world.setTimeScale(0);
    ADGGType* widget = place<ADGGType>("Panel");
    run(0.5f);
    EXPECT_TRUE(widget->gameObject()->activeSelf()) << "its wait is on game time";
    world.setTimeScale(1);
    run(2 * kDt);
    EXPECT_EQ(widget->gameObject()->activeSelf(), adType != 0);
}

// 0 stands for a host without ads, 2 for one with them.
INSTANTIATE_TEST_SUITE_P(AdTypes, AdTypeWidget, ::testing::Values(0, 2));

TEST_F(HostWidgets, InertEnableAsksForInterstitialsFromTheActivationStartAdtimeNames) {
    start({.area = gnhw::CN, .adType = 3, .startAdtime = 3});  // ad type 3: a cooldown of 1 s
    InertEnable* panel = place<InertEnable>("Panel");
    // Placing the panel was activation 1, so the loop makes 2, 3 and 4. Each run of 1.5 s outlasts
    // the 1 s cooldown, which leaves startAdtime as the only reason for a request to be missing.
    for (int i = 0; i < 3; ++i) {
        run(1.5f);
        panel->gameObject()->setActive(false);
        panel->gameObject()->setActive(true);
    }
    EXPECT_TRUE(log.contains("Panel==onenable1"));
    EXPECT_TRUE(log.contains("Panel==onenable2"));
    EXPECT_TRUE(log.contains("Panel==onenable4"));
    EXPECT_EQ(host.count("showInsert"), 2u) << "the third and fourth activations";
}

TEST_F(HostWidgets, InertEnableFromTheFirstActivationIsThinnedByTheCooldown) {
    start({.area = gnhw::CN, .adType = 3});
    place<InertEnable>("Delayed", [](InertEnable& w) { w.isdelay = true; });
    EXPECT_FALSE(log.containsSubstring("==onenable")) << "the delayed one waits 0.01 s of game time";
    // Two frames are 0.031 s, past the 0.01 s delay.
    run(2 * kDt);
    EXPECT_TRUE(log.contains("Delayed==onenable1"));
    // No frame runs between the first request and this activation, so the 1 s cooldown is still in
    // force.
    place<InertEnable>("Other");
    EXPECT_TRUE(log.contains("Other==onenable2")) << "the count is shared by every InertEnable";
    EXPECT_EQ(host.count("showInsert"), 1u) << "the second request came within the cooldown";
    EXPECT_EQ(InertEnable::intime, 2);
}

// Adds the start popup with the two objects it switches. open() starts the managers before placing
// the popup, because the popup acts on the ad policy during its own activation.
struct PopupWorld : HostWidgets {
    GameObject *more = nullptr, *cover = nullptr;
    StartPopControl* popup = nullptr;

    void open(const Market& m) {
        start(m);
        more = world.createObject("MoreBtn");
        cover = world.createObject("ADCover");
        // Both start hidden, so finding them active later proves that the popup showed them.
        more->setActive(false);
        cover->setActive(false);
        // Any value but 0 will do: it lets a test see ClosePanel reset the count.
        CharacterHolder::dieTimes = 2;
        popup = place<StartPopControl>("StartPop", [&](StartPopControl& p) {
            p.moreBtn = more;
            p.ADCover = cover;
        });
    }
};

TEST_F(PopupWorld, StartPopupPausesAndShowsAnInterstitialOnRealTimeUntilClosed) {
    open({.area = gnhw::CN, .adType = 3});
    EXPECT_TRUE(more->activeSelf());
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_EQ(world.timeScale(), 0);
    // 0.9 s runs 58 frames and the next 0.2 s runs 13, so the 64th frame, one second in, falls in
    // the second run. Time scale is 0 throughout, so a wait on game time would never end.
    run(0.9f);
    EXPECT_EQ(host.count("showInsert"), 0u);
    run(0.2f);
    EXPECT_EQ(host.count("showInsert"), 1u) << "one second of real time later, while paused";
    popup->ClosePanel();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_EQ(CharacterHolder::dieTimes, 0);
    EXPECT_EQ(host.count("hideNativeImage"), 1u) << "asked in every build";
}

TEST_F(PopupWorld, OppoStartPopupShowsTheNativeImageAd) {
    open({.area = gnhw::CN, .oppo = true, .adType = 3});
    // No frame has run since the popup was activated, so the request goes out from the activation
    // itself.
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].method, "showNativeImage");
    EXPECT_EQ(host.calls()[0].args, (HostArgs{60, 30, 30}));
    // The message names its receiving method as text, so the odd spelling has to match; it is
    // handled in the next frame.
    host.post("ADManager", "onRetrurnBtnStr", "Install");
    world.frame(kDt);
    EXPECT_TRUE(log.contains("展示原生广告"));
    // Well past the one second after which the other builds ask for an interstitial.
    run(1.5f);
    EXPECT_EQ(host.count("showInsert"), 0u);
    popup->ClickNative();
    popup->ClosePanel();
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"showNativeImage", "nativeImageBtnClicked", "hideNativeImage"}));
}

// The start scene's welcome popup: opened by a guoneishow at the first frame, after the ad manager's
// start-up, so an OPPO build's native image ad goes out with the ad type known.
TEST_F(HostWidgets, TheStartScenesPopupOpensAfterTheAdManagersStartUp) {
    host.setActivityInt("getGGtype", 3);
    host.setActivityInt("getLanguageType", 1);
    GameObject* scene = world.createObject("Start");
    scene->setActive(false);  // built as a scene load builds it: every create hook in the same pass
    auto* manager = world.createObject("ADManager", scene)->addComponent<ADManager>();
    manager->Locale_area = gnhw::CN;
    manager->isOPPO = true;
    world.createObject("LanguageManager", scene)->addComponent<LanguageManager>();
    GameObject* welcome = world.createObject("Welcome", scene);
    GameObject* popup = world.createObject("StartPop", welcome);
    // Inactive in its own right, so activating the scene does not open it; that is left to the
    // guoneishow that holds it as its loading panel.
    popup->setActive(false);
    auto* control = popup->addComponent<StartPopControl>();
    control->moreBtn = world.createObject("More", popup);
    control->ADCover = world.createObject("Cover", popup);
    welcome->addComponent<guoneishow>()->loading = popup;
    scene->setActive(true);
    // Everything under test happens in this one frame: the manager learns the ad type, then the
    // popup opens and asks for its ad.
    world.frame(kDt);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(world.timeScale(), 0);
    EXPECT_EQ(host.count("showNativeImage"), 1u);
    run(1.5f);
    EXPECT_EQ(host.count("showInsert"), 0u) << "no interstitial in an OPPO build";
}

TEST_F(PopupWorld, LosingFocusHidesTheButtonAndCoverUntilTheNextOpening) {
    open({.area = gnhw::CN});
    // Regaining focus must not bring the two back; only activating the popup again does, as the
    // second half shows.
    world.setFocus(false);
    world.frame(kDt);
    world.setFocus(true);
    world.frame(kDt);
    EXPECT_FALSE(more->activeSelf());
    EXPECT_FALSE(cover->activeSelf());
    popup->ClosePanel();
    popup->gameObject()->setActive(true);
    EXPECT_TRUE(more->activeSelf());
    EXPECT_TRUE(cover->activeSelf());
}

// Opens the game centre entry on chosen days. The preferences belong to the fixture and not to the
// world's objects, so a day recorded on one opening is still there on the next.
struct GameCentre : HostWidgets {
    GameObject *layer = nullptr, *btn1 = nullptr, *btn2 = nullptr;
    VivoScript* vivo = nullptr;

    // A screen with the entry on the given day, to its first frame.
    void openOn(int year, int month, int day) {
        // Captures the date by value, since the clock keeps calling the function after openOn has
        // returned.
        Clock::setToday([=] { return LocalDate{year, month, day}; });
        // A later opening replaces the earlier screen, so its widget and objects are removed
        // first.
        if (vivo) world.destroy(vivo->gameObject());
        for (GameObject* o : {layer, btn1, btn2})
            if (o) world.destroy(o);
        layer = world.createObject("gamecenterLayer");
        layer->setActive(false);
        btn1 = world.createObject("btn1");
        btn2 = world.createObject("btn2");
        vivo = place<VivoScript>("Vivo", [&](VivoScript& v) {
            v.gamecenterLayer = layer;
            v.btn1 = btn1;
            v.btn2 = btn2;
        });
        world.frame(kDt);
    }
};

TEST_F(GameCentre, TheEntryIsOfferedOncePerDayOfTheMonth) {
    start({.area = gnhw::CN});
    openOn(2026, 3, 4);
    // With nothing stored the recorded day reads 0, which matches no day of a month, so the entry
    // is offered.
    EXPECT_TRUE(log.contains("=======recourdday:0"));
    EXPECT_TRUE(btn1->activeSelf()) << "never entered yet";
    openOn(2026, 3, 5);
    vivo->clickbtn();
    EXPECT_TRUE(layer->activeSelf());
    vivo->open();
    EXPECT_EQ(host.count("enterVivoGameCenter"), 1u);
    EXPECT_TRUE(btn1->activeSelf()) << "nothing changes until the host confirms";
    // Only this confirmation stores the day, hides both buttons and shows the reward message;
    // open() by itself merely asks the host.
    host.post("ADManager", "enterVivoGameCenterSucccess");
    world.frame(kDt);
    EXPECT_TRUE(log.contains(" == enter=="));
    EXPECT_FALSE(btn1->activeSelf());
    EXPECT_FALSE(btn2->activeSelf());
    EXPECT_EQ(host.calls().back().args, (HostArgs{std::string("恭喜获得奖励")}));
    EXPECT_EQ(prefs.getInt(VivoScript::kDayKey), 5);

    struct Day {
        int month, day;
        bool offered;
    };
    // Only the day number is stored, here 5. The 5th of March is refused, the 5th of April is
    // refused as well because the month plays no part, and the 6th of March is offered.
    for (const Day d : {Day{3, 5, false}, Day{4, 5, false}, Day{3, 6, true}}) {
        SCOPED_TRACE(std::to_string(d.month) + "/" + std::to_string(d.day));
        openOn(2026, d.month, d.day);
        EXPECT_EQ(btn1->activeSelf(), d.offered);
    }
    EXPECT_TRUE(log.contains("=======recourdday:5"));
}

TEST_F(HostWidgets, HostPageButtonsStayOnlyWhereTheMarketOffersThem) {
    struct Case {
        Market market;
        bool more, privacy;
    };
    // The "more" button needs both the Chinese market and hasMore, while the privacy button stays
    // for CN and APP whatever hasMore says.
    const Case cases[] = {
        {{.area = gnhw::EN, .hasMore = true}, false, false},
        {{.area = gnhw::CN, .hasMore = true}, true, true},
        {{.area = gnhw::CN, .hasMore = false}, false, true},
        {{.area = gnhw::APP, .hasMore = true, .application = true}, false, true},
    };
    for (const Case& c : cases) {
        // Tells the cases apart in a failure message: the area's number times ten, plus one when
        // hasMore is set.
        SCOPED_TRACE(static_cast<int>(c.market.area) * 10 + c.market.hasMore);
        start(c.market);
        MoreScript* more = place<MoreScript>("More");
        YszcScripte* privacy = place<YszcScripte>("Privacy");
        world.frame(kDt);
        EXPECT_EQ(more->gameObject()->activeSelf(), c.more);
        EXPECT_EQ(privacy->gameObject()->activeSelf(), c.privacy);
        // Called even where the widget has just been hidden: the click methods pass straight to
        // the host without checking the market.
        more->clickMore();
        privacy->clickMore();
        EXPECT_EQ(host.methods(), (std::vector<std::string>{"more", "yszc"}));
        // The next round starts its own managers in the same world, so this round's must go first,
        // along with the widgets.
        for (GameObject* o : {more->gameObject(), privacy->gameObject(), ads->gameObject(), world.find("LanguageManager")})
            world.destroy(o);
        world.frame(kDt);
    }
}

TEST_F(HostWidgets, ChineseOnlyObjectsShowTheLoadingPanelOnceARun) {
    start({.area = gnhw::CN});
    GameObject* loading1 = world.createObject("Loading1");
    loading1->setActive(false);
    GameObject* loading2 = world.createObject("Loading2");
    loading2->setActive(false);
    guoneishow* first = place<guoneishow>("First", [&](guoneishow& g) { g.loading = loading1; });
    world.frame(kDt);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(loading1->activeSelf());
    EXPECT_TRUE(guoneishow::hasshow);
    // Being in China keeps the second object itself active; only its loading panel is held back,
    // by the shared hasshow flag that the first one set.
    guoneishow* second = place<guoneishow>("Second", [&](guoneishow& g) { g.loading = loading2; });
    world.frame(kDt);
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_FALSE(loading2->activeSelf()) << "a second one leaves its loading panel alone";

    // Added to a panel that is already active, so its wait begins here. The runs make 122 and then
    // 13 frames, on either side of the 128 frames that are two seconds.
    loading1->addComponent<loadingEnable>();
    run(1.9f);
    EXPECT_TRUE(loading1->activeSelf());
    run(0.2f);
    EXPECT_FALSE(loading1->activeSelf()) << "two seconds after it started";
}

TEST_F(HostWidgets, OutsideChinaChineseOnlyObjectsAndTheirLoadingPanelStayHidden) {
    start({.area = gnhw::EN});
    // Left active on purpose, so that the check below shows the panel being hidden and not merely
    // never shown.
    GameObject* loading = world.createObject("Loading");
    guoneishow* only = place<guoneishow>("ChineseOnly", [&](guoneishow& g) { g.loading = loading; });
    world.frame(kDt);
    EXPECT_FALSE(only->gameObject()->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    // The once-a-run flag is not used up when nothing was shown.
    EXPECT_FALSE(guoneishow::hasshow);
}

TEST(SDKPlatformManager, IsOneInstance) {
    SDKPlatformManager& a = SDKPlatformManager::getInstance();
    // Needs neither a world nor a host bridge, so the test does without the fixture.
    a.SDKInit();
    EXPECT_EQ(&a, &SDKPlatformManager::getInstance());
}

}  // namespace
}  // namespace leaprun
