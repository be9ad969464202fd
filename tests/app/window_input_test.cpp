#include "app/window_input.h"

#include <gtest/gtest.h>

namespace leaprun {
namespace {

WindowEvent key(WindowEvent::Kind kind, Key k, bool repeat = false) {
    WindowEvent e;
    e.kind = kind;
    e.key = k;
    e.repeat = repeat;
    return e;
}

WindowEvent pointer(WindowEvent::Kind kind, Vec2 at, int mouseButton = 1, int64_t finger = 0) {
    WindowEvent e;
    e.kind = kind;
    e.position = at;
    e.mouseButton = mouseButton;
    e.fingerId = finger;
    return e;
}

struct WindowInputTest : ::testing::Test {
    World world;
    WindowInputSource input;
    void SetUp() override {
        world.setFixedFrameTime(1.0f / 60);
        world.setInputSource(&input);
    }
    void frame(std::vector<WindowEvent> events) {
        input.take(events);
        world.frame(0);
    }
};

TEST_F(WindowInputTest, KeysAndControllerButtonsPressOncePerPress) {
    WindowEvent a;
    a.kind = WindowEvent::Kind::ControllerButtonDown;
    a.button = ControllerButton::A;
    frame({key(WindowEvent::Kind::KeyDown, Key::S), a});
    EXPECT_TRUE(world.input().getKeyDown(Key::S));
    EXPECT_TRUE(world.input().getKeyDown(Key::Space)) << "the controller's A jumps like Space";

    // Auto-repeat of a held key is not a new press.
    frame({key(WindowEvent::Kind::KeyDown, Key::S, true)});
    EXPECT_FALSE(world.input().getKeyDown(Key::S));
    EXPECT_TRUE(world.input().getKey(Key::S));

    WindowEvent up = a;
    up.kind = WindowEvent::Kind::ControllerButtonUp;
    frame({key(WindowEvent::Kind::KeyUp, Key::S), up});
    EXPECT_FALSE(world.input().getKey(Key::S));
    EXPECT_FALSE(world.input().getKey(Key::Space));
}

TEST_F(WindowInputTest, EveryControllerButtonIsAPressAndTheGameButtonsAreItsKeys) {
    // A jumps, B slides, Start pauses; every other button still counts as a press, so any button
    // starts a waiting level and holds the jetpack.
    const std::pair<ControllerButton, Key> cases[] = {
        {ControllerButton::A, Key::Space},          {ControllerButton::B, Key::S},
        {ControllerButton::Start, Key::Escape},     {ControllerButton::Back, Key::Escape},
        {ControllerButton::DpadLeft, Key::Left},    {ControllerButton::X, Key::Return},
        {ControllerButton::Y, Key::Return},         {ControllerButton::LeftShoulder, Key::Return},
        {ControllerButton::RightStick, Key::Return}, {ControllerButton::Guide, Key::Return},
    };
    for (auto [button, k] : cases) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::ControllerButtonDown;
        e.button = button;
        frame({e});
        EXPECT_TRUE(world.input().anyKeyDown()) << int(button);
        EXPECT_TRUE(world.input().getKeyDown(k)) << int(button);
        e.kind = WindowEvent::Kind::ControllerButtonUp;
        frame({e});
        EXPECT_FALSE(world.input().anyKey()) << int(button);
    }
    EXPECT_EQ(controllerButtonFromName("Start"), ControllerButton::Start);
    EXPECT_EQ(controllerButtonFromName("start"), ControllerButton::Unknown);
}

TEST_F(WindowInputTest, LeftButtonAndTouchesArePointers) {
    frame({pointer(WindowEvent::Kind::MouseDown, {10, 20}, 3)});
    EXPECT_FALSE(world.input().pointerDown()) << "only the left button presses";

    frame({pointer(WindowEvent::Kind::MouseDown, {10, 20}), pointer(WindowEvent::Kind::TouchDown, {300, 40}, 0, 7)});
    EXPECT_TRUE(world.input().pointerDown());
    EXPECT_EQ(world.input().pointerPosition(), (Vec2{300, 40}));

    // The mouse and the finger are separate pointers: lifting one leaves the other held.
    frame({pointer(WindowEvent::Kind::MouseUp, {10, 20})});
    EXPECT_TRUE(world.input().pointerHeld());
    frame({pointer(WindowEvent::Kind::TouchUp, {300, 40}, 0, 7)});
    EXPECT_FALSE(world.input().pointerHeld());
}

TEST_F(WindowInputTest, FocusResizeAndQuit) {
    frame({key(WindowEvent::Kind::KeyDown, Key::Space)});
    WindowEvent lost, resized, quit;
    lost.kind = WindowEvent::Kind::FocusLost;
    resized.kind = WindowEvent::Kind::Resized;
    resized.width = 800;
    resized.height = 450;
    quit.kind = WindowEvent::Kind::Quit;
    frame({lost, resized});
    EXPECT_FALSE(world.input().getKey(Key::Space)) << "losing focus releases what was held";
    EXPECT_EQ(world.screenSize(), (Vec2{800, 450}));
    EXPECT_FALSE(input.quitRequested());
    frame({quit});
    EXPECT_TRUE(input.quitRequested());
}

}  // namespace
}  // namespace leaprun
