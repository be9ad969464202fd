// The host shell's overlay as a person meets it in the window: what covers the game, which presses it
// takes, and the answers its buttons send back to the game.
#include "app/host_overlay.h"

#include <gtest/gtest.h>

#include "platform/bridge/host_contract.h"

namespace leaprun {
namespace {

// Drives the host shell and its overlay together without a window. call() makes a request as the
// game would, layout() gives what the overlay puts up for the shell's state, and a press or a
// filtered event goes back through its buttons to the shell, whose outgoing messages sent()
// collects. The shell is the shared state, so a layout taken before a call, tick or press may no
// longer match it.
constexpr int kW = 1280, kH = 720;

struct HostOverlayTest : ::testing::Test {
    DesktopHostShell shell{[] {
        DesktopHostSettings s;
        s.videos = {VideoOutcome::Complete};
        s.delaySeconds = 0.5;
        return s;
    }()};
    // Built on the shell, so it must be declared after it: members are constructed in declaration
    // order.
    HostOverlay overlay{shell};

    void call(const char* method, HostArgs args = {}) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(shell.callStatic(host_contract::kHostClass, method, args).ok()) << method;
    }
    // Takes the messages out of the queue, so each call returns only those sent since the last.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const HostMessage& m : shell.messages().takeAll()) out.push_back(m.method);
        return out;
    }
    const HostOverlay::Button* button(const std::string& label) {
        // Static so that the returned pointer outlives the call. The next button() replaces the
        // layout, so a pointer must be used before then.
        static HostOverlay::Layout l;
        l = overlay.layout(kW, kH);
        for (const auto& b : l.buttons)
            if (b.label == label) return &b;
        return nullptr;
    }
    static Vec2 centre(const ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    static WindowEvent mouse(WindowEvent::Kind kind, Vec2 at) {
        WindowEvent e;
        e.kind = kind;
        e.mouseButton = 1;
        e.position = at;
        return e;
    }
};

TEST_F(HostOverlayTest, RewardedVideoButtonsSendEachOutcomeAndItsCountdownRuns) {
    const std::pair<const char*, const char*> cases[] = {
        {"Complete", "onVideoComplete"}, {"Close early", "onVideoClose"}, {"Fail", "onVideoFailed"}};
    for (auto [label, message] : cases) {
        call("showVideo");
        shell.tick(0.25f);
        EXPECT_DOUBLE_EQ(shell.overlay().videoRemaining, 0.75) << "it starts after 0.5 s and plays for as long";
        ASSERT_TRUE(overlay.layout(kW, kH).modal);
        const std::string text = overlay.layout(kW, kH).panels.back().text;
        // The 0.75 s left is shown to one decimal, which rounds to 0.8.
        EXPECT_NE(text.find("0.8 s"), std::string::npos) << text;
        const HostOverlay::Button* b = button(label);
        ASSERT_TRUE(b) << label;
        EXPECT_TRUE(overlay.press(centre(b->rect), kW, kH));
        EXPECT_EQ(sent(), std::vector<std::string>{message}) << label;
        EXPECT_EQ(shell.overlay().videosPending, 0);
        EXPECT_FALSE(overlay.layout(kW, kH).modal) << "nothing covers the game once answered";
        // Longer than the 0.75 s that was left, so a video still running would have ended and sent
        // its message.
        shell.tick(2);
        EXPECT_EQ(sent(), std::vector<std::string>{}) << "the answered video sends nothing later";
    }
}

TEST_F(HostOverlayTest, PressesOnTheOverlayNeverReachTheGame) {
    std::vector<WindowEvent> events{mouse(WindowEvent::Kind::MouseDown, {640, 400}),
                                    mouse(WindowEvent::Kind::MouseUp, {640, 400})};
    overlay.filter(events, kW, kH);
    EXPECT_EQ(events.size(), 2u) << "nothing shown: the game gets the press";

    call("showBanner");
    // The press at y 20 hits the banner, and its move and release are dropped with it although
    // they are at y 300. The last press, at y 400, starts afresh and is the one left.
    events = {mouse(WindowEvent::Kind::MouseDown, {640, 20}), mouse(WindowEvent::Kind::MouseMove, {640, 300}),
              mouse(WindowEvent::Kind::MouseUp, {640, 300}), mouse(WindowEvent::Kind::MouseDown, {640, 400})};
    overlay.filter(events, kW, kH);
    ASSERT_EQ(events.size(), 1u) << "a press on the banner goes with its move and release";
    EXPECT_EQ(events[0].position.y, 400);

    // An interstitial covers everything: a press anywhere is taken; its close button closes it.
    call("showInsertSzie", {80});
    events = {mouse(WindowEvent::Kind::MouseDown, {640, 400}), mouse(WindowEvent::Kind::MouseUp, {640, 400})};
    overlay.filter(events, kW, kH);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(shell.overlay().interstitial, "showInsertSzie");
    const HostOverlay::Button* close = button("X");
    ASSERT_TRUE(close);
    EXPECT_FLOAT_EQ(close->rect.width, 80) << "the close button has the size asked for";
    WindowEvent touch;
    touch.kind = WindowEvent::Kind::TouchDown;
    touch.fingerId = 3;
    touch.position = centre(close->rect);
    // The copy keeps finger 3 and the position, so the pair reads as one tap on the button.
    WindowEvent lift = touch;
    lift.kind = WindowEvent::Kind::TouchUp;
    events = {touch, lift};
    overlay.filter(events, kW, kH);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(shell.overlay().interstitial.empty());
}

TEST_F(HostOverlayTest, ExitDialogLeavesOrStays) {
    call("exitGame");
    ASSERT_TRUE(button("Stay"));
    EXPECT_TRUE(overlay.press(centre(button("Stay")->rect), kW, kH));
    EXPECT_TRUE(shell.overlay().page.empty());
    EXPECT_EQ(sent(), std::vector<std::string>{});

    call("exitGame");
    EXPECT_TRUE(overlay.press(centre(button("Leave")->rect), kW, kH));
    EXPECT_EQ(sent(), std::vector<std::string>{"hostExitGame"});

    // A page under a video cannot be pressed until the video is answered.
    call("yszc");
    call("showVideo");
    // The page is still open underneath, but its button is left out of the layout while the video
    // waits; it returns once Fail has answered it.
    EXPECT_FALSE(button("Close"));
    EXPECT_TRUE(overlay.press(centre(button("Fail")->rect), kW, kH));
    EXPECT_TRUE(button("Close"));
}

}  // namespace
}  // namespace leaprun
