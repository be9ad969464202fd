// Window events reach the engine's Input as the game reads it.
#include "platform/window/window_input.h"

#include <gtest/gtest.h>

namespace leaprun {
namespace {

WindowEvent touch(WindowEvent::Kind kind, int64_t finger, Vec2 at = {}) {
    WindowEvent e;
    e.kind = kind;
    e.fingerId = finger;
    e.position = at;
    return e;
}

TEST(WindowInput, KeysAndTheMouseBecomeInput) {
    WindowInput feed;
    Input input;
    WindowEvent key;
    key.kind = WindowEvent::Kind::KeyDown;
    key.key = Key::Space;
    WindowEvent repeat = key;
    repeat.repeat = true;
    WindowEvent click;
    click.kind = WindowEvent::Kind::MouseDown;
    click.position = {30, 40};
    WindowEvent resize;
    resize.kind = WindowEvent::Kind::Resized;
    input.beginFrame();
    EXPECT_TRUE(feed.feed(key, input));
    EXPECT_FALSE(feed.feed(repeat, input));
    EXPECT_TRUE(feed.feed(click, input));
    EXPECT_FALSE(feed.feed(resize, input));
    input.applyQueued();
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), Vec2(30, 40));
    EXPECT_EQ(input.frameEvents().size(), 2u);
}

// Two thumbs on the two buttons: lifting one must not release the other.
TEST(WindowInput, EachFingerIsAPointerOfItsOwn) {
    WindowInput feed;
    Input input;
    using K = WindowEvent::Kind;
    input.beginFrame();
    feed.feed(touch(K::TouchDown, 1001, {10, 10}), input);
    feed.feed(touch(K::TouchDown, 2002, {500, 10}), input);
    feed.feed(touch(K::TouchUp, 1001, {10, 10}), input);
    input.applyQueued();
    EXPECT_TRUE(input.pointerHeld());
    ASSERT_EQ(input.frameEvents().size(), 3u);
    EXPECT_EQ(input.frameEvents()[0].pointerId, 1);
    EXPECT_EQ(input.frameEvents()[1].pointerId, 2);
    input.beginFrame();
    feed.feed(touch(K::TouchMove, 9999), input);  // a finger never seen going down
    feed.feed(touch(K::TouchUp, 2002), input);
    input.applyQueued();
    EXPECT_EQ(input.frameEvents().size(), 1u);
    EXPECT_FALSE(input.pointerHeld());
    // Freed pointer ids are used again.
    input.beginFrame();
    feed.feed(touch(K::TouchDown, 3003), input);
    input.applyQueued();
    EXPECT_EQ(input.frameEvents()[0].pointerId, 1);
}

TEST(WindowInput, LosingFocusReleasesEverythingHeld) {
    WindowInput feed;
    Input input;
    using K = WindowEvent::Kind;
    input.beginFrame();
    feed.feed(touch(K::TouchDown, 5), input);
    WindowEvent lost;
    lost.kind = K::FocusLost;
    feed.feed(lost, input);
    input.applyQueued();
    EXPECT_FALSE(input.pointerHeld());
    // The finger's lift arrives after coming back: it is a stranger now and changes nothing.
    input.beginFrame();
    EXPECT_FALSE(feed.feed(touch(K::TouchUp, 5), input));
}

}  // namespace
}  // namespace leaprun
