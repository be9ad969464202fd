/*
 * Feeds hand-built window events through a WindowInputSource into a World and checks what the
 * world's input then reports. The fixture connects the two in SetUp, and each call to frame hands
 * over one batch and runs one world frame, so a test reads as a sequence of frames. Held state
 * carries over between batches, which is why releases and empty batches matter as much as presses.
 */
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

// The default button 1 is the left one, the one that presses. Touches pass 0 for it and are told
// apart by their finger id, which the matching TouchUp has to repeat.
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
    // The batch goes in before the world steps, so a press is visible as "down" right after this
    // returns and becomes merely "held" on the next call.
    void frame(std::vector<WindowEvent> events) {
        input.take(events);
        world.frame(0);
    }
};

WindowEvent button(WindowEvent::Kind kind, ControllerButton b) {
    WindowEvent e;
    e.kind = kind;
    e.button = b;
    return e;
}

TEST_F(WindowInputTest, KeysAndControllerButtonsPressOncePerPress) {
    frame({key(WindowEvent::Kind::KeyDown, Key::S), button(WindowEvent::Kind::ControllerButtonDown, ControllerButton::A)});
    EXPECT_TRUE(world.input().getKeyDown(Key::S));
    EXPECT_TRUE(world.input().getButtonDown(ControllerButton::A));
    EXPECT_FALSE(world.input().getKeyDown(Key::Space)) << "a button is a button, not a stand-in key";

    // Auto-repeat of a held key is not a new press.
    frame({key(WindowEvent::Kind::KeyDown, Key::S, true)});
    EXPECT_FALSE(world.input().getKeyDown(Key::S));
    EXPECT_TRUE(world.input().getKey(Key::S));
    // No event for A came in this batch: its press lasted one frame, while the button stays held
    // until its release arrives.
    EXPECT_FALSE(world.input().getButtonDown(ControllerButton::A));
    EXPECT_TRUE(world.input().getButton(ControllerButton::A));

    frame({key(WindowEvent::Kind::KeyUp, Key::S), button(WindowEvent::Kind::ControllerButtonUp, ControllerButton::A)});
    EXPECT_FALSE(world.input().getKey(Key::S));
    EXPECT_FALSE(world.input().getButton(ControllerButton::A));
}

TEST_F(WindowInputTest, EveryControllerButtonIsAPressAndTheGameButtonsAreItsActions) {
    // A jumps, B slides, Start pauses; every other button still counts as a press, so any button
    // starts a waiting level and holds the jetpack.
    using A = InputAction;
    // An empty list means the button maps to no action, yet the loop still expects it to count as
    // a press. The lists are compared in order, so A has to report Jump before Confirm.
    const std::pair<ControllerButton, std::vector<InputAction>> cases[] = {
        {ControllerButton::A, {A::Jump, A::Confirm}},   {ControllerButton::B, {A::Slide, A::Back}},
        {ControllerButton::Start, {A::Pause}},          {ControllerButton::Back, {A::Pause, A::Back}},
        {ControllerButton::DpadLeft, {A::Left}},        {ControllerButton::DpadUp, {A::Up}},
        {ControllerButton::X, {}},                      {ControllerButton::Y, {}},
        {ControllerButton::LeftShoulder, {}},           {ControllerButton::RightStick, {}},
        {ControllerButton::Guide, {}},
    };
    for (const auto& [b, actions] : cases) {
        SCOPED_TRACE(std::string(controllerButtonName(b)));
        frame({button(WindowEvent::Kind::ControllerButtonDown, b)});
        EXPECT_TRUE(world.input().anyKeyDown());
        EXPECT_EQ(world.input().actionsPressedThisFrame(), actions);
        frame({});
        EXPECT_TRUE(world.input().anyKey()) << "held";
        // Releasing here also lets the next round start with nothing held; a button left down
        // would make the anyKey check fail there.
        frame({button(WindowEvent::Kind::ControllerButtonUp, b)});
        EXPECT_FALSE(world.input().anyKey());
    }
}

TEST_F(WindowInputTest, LeftButtonAndTouchesArePointers) {
    frame({pointer(WindowEvent::Kind::MouseDown, {10, 20}, 3)});
    EXPECT_FALSE(world.input().pointerDown()) << "only the left button presses";

    frame({pointer(WindowEvent::Kind::MouseDown, {10, 20}), pointer(WindowEvent::Kind::TouchDown, {300, 40}, 0, 7)});
    EXPECT_TRUE(world.input().pointerDown());
    // Both pointers went down in one batch, and the position is that of the touch, the later
    // event.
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
    // No KeyUp is sent for Space, so the release checked below can come from the focus loss alone.
    frame({lost, resized});
    EXPECT_FALSE(world.input().getKey(Key::Space)) << "losing focus releases what was held";
    EXPECT_EQ(world.screenSize(), (Vec2{800, 450}));
    EXPECT_FALSE(input.quitRequested());
    frame({quit});
    EXPECT_TRUE(input.quitRequested());
}

}  // namespace
}  // namespace leaprun
