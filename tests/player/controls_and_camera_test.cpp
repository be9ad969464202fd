#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ui_image.h"
#include "player/camera_follow.h"
#include "player/controller_input.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class OnScreenControls : public PlayerFixture {
protected:
    OnScreenControls() : PlayerFixture("controls") {}
    void press(Vec2 at) {
        InputEvent down;
        down.kind = InputEvent::Kind::PointerDown;
        down.position = at;
        world.input().queue(down);
        frames(1);
        InputEvent up = down;
        up.kind = InputEvent::Kind::PointerUp;
        world.input().queue(up);
        frames(1);
    }
    ControllerInput& controls() { return *ControllerInput::Instance.get(); }
    static constexpr Vec2 kJumpButton{1140, 140};
    static constexpr Vec2 kSlideButton{140, 140};
};

TEST_F(OnScreenControls, ButtonsJumpAndSlideOnPressAndTheirHintsStartOff) {
    frames(10);
    press({640, 400});  // a touch anywhere starts play
    ASSERT_EQ(manager().gameState, GameState::Playing);
    EXPECT_FALSE(controls().btnJump->enabled());
    EXPECT_FALSE(controls().btnSlide->enabled());
    frames(30);
    press(kSlideButton);
    EXPECT_TRUE(player().isSliding);
    frames(70);
    press(kJumpButton);
    EXPECT_FALSE(player().isGrounded);
    EXPECT_GT(player().velocity.y, 10);
}

TEST_F(OnScreenControls, AButtonThatIsNotAllowedToWorkDoesNothingEvenWhenShown) {
    frames(10);
    press({640, 400});
    frames(30);
    controls().SetJumpButton(true, false);
    EXPECT_TRUE(controls().btnJump->enabled());
    press(kJumpButton);
    EXPECT_TRUE(player().isGrounded);
    controls().SetSlideButton(false, true);  // hidden but working
    EXPECT_FALSE(controls().btnSlide->enabled());
    EXPECT_EQ(controls().btnSlide->getComponent<UiImage>()->color, Color(1, 1, 1, 0));
    EXPECT_EQ(controls().btnJump->getComponent<UiImage>()->color.a, 0xc0 / 255.0f);
    press(kSlideButton);
    EXPECT_TRUE(player().isSliding);
}

class CameraFollowing : public PlayerFixture {
protected:
    CameraFollowing() {
        camera = world.findPath("Main Camera");
        follow = camera->addComponent<CameraFollow>();
    }
    GameObject* camera = nullptr;
    CameraFollow* follow = nullptr;
    const float halfView = 10 * std::tan(30 * kDegToRad);  // half the view's height on the play plane
};

TEST_F(CameraFollowing, TheLimitsComeFromTheViewAtTheFirstFrame) {
    frames(1);
    EXPECT_EQ(CameraFollow::Instance.get(), follow);
    EXPECT_NEAR(follow->limitUp, 26 - halfView, 1e-3f);
    EXPECT_NEAR(follow->limitBelow, -3 + halfView, 1e-3f);
}

TEST_F(CameraFollowing, ItClosesOneSixthOfTheGapEachFrameAndKeepsItsDistance) {
    player().setPosition({0, 6, 0});  // high enough that the follow height is inside the limits
    frames(1);
    for (int i = 0; i < 5; ++i) {
        Vec3 before = camera->position();
        frames(1);
        Vec3 after = camera->position();
        // The follow runs after the character's update, so it aims at where the character is now.
        Vec3 target{player().position().x + 1, player().position().y + 1, -10};
        EXPECT_NEAR(after.x - before.x, (target.x - before.x) / 6, 1e-4f) << i;
        EXPECT_NEAR(after.y - before.y, (target.y - before.y) / 6, 1e-4f) << i;
        EXPECT_FLOAT_EQ(after.z, -10);
    }
}

TEST_F(CameraFollowing, ItStaysWithinItsLimitsAndIgnoresLerpSpeed) {
    follow->lerpSpeed = 100;
    frames(120);  // the character rests on the floor: the follow height 1 is below the lower limit
    EXPECT_NEAR(camera->position().y, follow->limitBelow, 1e-3f);
    EXPECT_NEAR(camera->position().x, 1, 1e-3f);
    player().TeleportTo({0, 40, 0});
    player().velocity.y = 0;
    world.setTimeScale(0.1f);  // hold the character up there in slow motion while the camera catches up
    for (int i = 0; i < 600; ++i) {
        player().setPosition({0, 40, 0});
        frames(1);
        ASSERT_LE(camera->position().y, follow->limitUp + 1e-3f);
    }
    EXPECT_NEAR(camera->position().y, follow->limitUp, 1e-2f);
}

}  // namespace
}  // namespace leaprun::test
