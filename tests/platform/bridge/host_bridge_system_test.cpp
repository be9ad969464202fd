/*
 * Checks how messages from the host reach behaviours in a world. Posting only queues a message;
 * the next frame takes the queue, looks for an active object of the given name and calls the
 * method if its behaviour marked it for the host. The tests with a host post to a recording
 * bridge, run a frame, then read what a listening behaviour noted or what was logged. Refused and
 * dropped messages are summed up in the log once a frame, and the queue insists on being emptied
 * by one thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "support/debug_assert.h"

namespace leaprun {
namespace {

// Writes host messages and updates into one list, so their relative order can be checked, and
// keeps the thread of the latest entry.
class HostListener final : public Behaviour {
public:
    std::vector<std::string> heard;
    std::thread::id thread;

    void onVideoComplete() { note("complete"); }
    void onRetrurnBtnStr(const std::string& text) { note("text:" + text); }
    void showInsert() { note("showInsert"); }  // for the game only
    void onUpdate() override { note("update"); }

    // Entries added through host() may be called from outside. The plain entry has a name in the
    // table too, but the host is refused it.
    static void messages(MessageTable<HostListener>& m) {
        m.host("onVideoComplete", &HostListener::onVideoComplete);
        m.host("onRetrurnBtnStr", &HostListener::onRetrurnBtnStr);
        m("showInsert", &HostListener::showInsert);
    }

private:
    void note(std::string what) {
        heard.push_back(std::move(what));
        thread = std::this_thread::get_id();
    }
};
LEAPRUN_COMPONENT(HostListener);

// A world wired to a recording bridge, with a listener on the object that the posts address. The
// system is given only the address of the bridge, which this struct owns.
struct HostWorld {
    World world;
    RecordingHostBridge host;
    HostListener* listener;

    HostWorld() {
        world.setFixedFrameTime(1.0f / 60);
        world.systemOf<HostBridgeSystem>().setBridge(&host);
        listener = world.createObject("ADManager")->addComponent<HostListener>();
    }
};

TEST(HostBridgeSystem, DeliversQueuedMessagesBeforeTheNextUpdates) {
    HostWorld w;
    EXPECT_EQ(HostBridgeSystem::of(w.world), &w.host);
    w.host.post("ADManager", "onVideoComplete");
    w.host.post("ADManager", "onRetrurnBtnStr", "Install");
    EXPECT_TRUE(w.listener->heard.empty());  // nothing runs on the posting side
    // A frame of zero length still delivers messages and runs updates.
    w.world.frame(0);
    EXPECT_EQ(w.listener->heard, (std::vector<std::string>{"complete", "text:Install", "update"}));
}

// The host reaches only what the behaviour marks host-callable; everything else is logged and dropped.
TEST(HostBridgeSystem, DropsWhatTheHostMayNotReach) {
    struct Case {
        HostMessage message;
        const char* logPart;
    };
    // onUpdate exists in C++ but is not in the message table, so it counts as no such method. An
    // inactive object is reported just like one that does not exist. A payload has to be there
    // exactly when the method takes a string.
    const Case cases[] = {
        {{"ADManager", "showInsert", std::nullopt}, "ADManager.showInsert dropped: not callable by the host"},
        {{"ADManager", "exitGame", std::nullopt}, "ADManager.exitGame dropped: no such method"},
        {{"ADManager", "onUpdate", std::nullopt}, "no such method"},
        {{"Sleeper", "onVideoComplete", std::nullopt}, "Sleeper.onVideoComplete dropped: no active object"},
        {{"Nobody", "onVideoComplete", std::nullopt}, "Nobody.onVideoComplete dropped: no active object"},
        {{"ADManager", "onVideoComplete", "extra"}, "takes no argument"},
        {{"ADManager", "onRetrurnBtnStr", std::nullopt}, "takes a string argument"},
    };
    for (const Case& c : cases) {
        HostWorld w;
        GameObject* sleeper = w.world.createObject("Sleeper");
        sleeper->addComponent<HostListener>();
        sleeper->setActive(false);
        w.host.messages().post(c.message);
        LogCapture log;
        w.world.frame(0);
        // The update alone is heard, so a dropped message neither ran nor held up the frame.
        EXPECT_EQ(w.listener->heard, (std::vector<std::string>{"update"})) << c.message.method;
        EXPECT_TRUE(log.containsSubstring(c.logPart)) << c.logPart;
    }
}

// A host that floods the game gets one line a frame for what the queue refused, and each different
// drop once with its count, so a runaway host cannot flood the log as well.
TEST(HostBridgeSystem, AFloodOfMessagesIsSummedUpOnceAFrame) {
    HostWorld w;
    LogCapture log;
    for (int i = 0; i < 100000; ++i) w.host.post("ADManager", "onVideoComplete");
    w.host.post("", "onVideoComplete");  // a bad name is one more refusal
    EXPECT_TRUE(log.lines().empty()) << "counted, not logged, until the frame takes the messages";
    w.world.frame(0);
    EXPECT_EQ(w.listener->heard.size(), HostMessageQueue::kMaxPending + 1);  // and the update
    // 100000 posts less the 1024 that fit leave 98976 refusals, and the empty object name makes
    // 98977.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"98977 host messages refused this frame; the first: host message "
                                                     "ADManager.onVideoComplete refused: 1024 messages already pending"}));
    // The refusal count starts afresh with each frame, so a quiet frame logs nothing.
    log.clear();
    w.world.frame(0);
    EXPECT_TRUE(log.lines().empty());

    for (int i = 0; i < 500; ++i) w.host.post("Nobody", "onVideoComplete");
    for (int i = 0; i < 20; ++i) w.host.post("ADManager", "missing" + std::to_string(i));
    w.world.frame(0);
    // Eight different drops get their own line: Nobody, then missing0 to missing6. The other 13,
    // missing7 to missing19, share the ninth.
    ASSERT_EQ(log.lines().size(), 9u);
    EXPECT_EQ(log.texts()[0], "host message Nobody.onVideoComplete dropped: no active object of that name (500 times this frame)");
    EXPECT_EQ(log.texts()[1], "host message ADManager.missing0 dropped: no such method");
    EXPECT_EQ(log.texts()[8], "13 more host messages dropped this frame");
}

// A copy on its way out (a second manager removing itself) does not take the message from the live one.
TEST(HostBridgeSystem, SkipsAnObjectBeingDestroyed) {
    HostWorld w;
    // Once the object is gone this reference reads as empty, which is how the test sees that the
    // destruction went through.
    Ref<HostListener> leaving = w.listener;
    w.world.destroy(w.listener->gameObject());
    HostListener* staying = w.world.createObject("ADManager")->addComponent<HostListener>();
    w.host.post("ADManager", "onVideoComplete");
    w.world.frame(0);
    EXPECT_FALSE(leaving);
    EXPECT_EQ(staying->heard, (std::vector<std::string>{"complete", "update"}));
}

TEST(HostBridgeSystem, MessagesFromHostThreadsRunOnTheMainThread) {
    HostWorld w;
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i) w.host.post("ADManager", "onRetrurnBtnStr", std::to_string(i));
    });
    // Joining first makes sure all 50 posts are queued before the frame takes them; the update is
    // the 51st entry.
    poster.join();
    w.world.frame(0);
    ASSERT_EQ(w.listener->heard.size(), 51u);
    EXPECT_EQ(w.listener->heard[49], "text:49");
    EXPECT_EQ(w.listener->thread, std::this_thread::get_id());
}

TEST(HostBridgeSystem, WorldWithoutHostHasNoBridge) {
    World world;
    EXPECT_EQ(HostBridgeSystem::of(world), nullptr);
    // Asking for the system creates it, yet without a bridge the lookup still gives null, so
    // callers have one check for both cases.
    world.systemOf<HostBridgeSystem>();
    world.frame(0);  // no bridge set: nothing to deliver
    EXPECT_EQ(HostBridgeSystem::of(world), nullptr);
}

// The host may post from any thread; only the frame's thread takes.
TEST(HostBridgeSystemDeathTest, TakingMessagesOnAnotherThreadStopsADebugBuild) {
    // The first takeAll ties the queue to the calling thread; the same call from a second thread
    // must then trip the assertion.
    LEAPRUN_EXPECT_ASSERT(
        {
            HostMessageQueue queue;
            queue.takeAll();
            std::thread([&] { queue.takeAll(); }).join();
        },
        "taken on the frame's thread only");
}

}  // namespace
}  // namespace leaprun
