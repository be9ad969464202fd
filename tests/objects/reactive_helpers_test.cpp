/*
 * Runs the character through a small world frame by frame and checks the objects that react to
 * where it is, to its actions or to its rebirth. Helpers adds the shared moves: place a template,
 * run to an x, press a key, be reborn. SlowMotion adds on-screen buttons wired to a
 * ControllerInput, because the gated zones lock and free those. A test sets its objects up, steps
 * at least one frame where a component has to take its starting state, and then plays. Rebirth
 * comes in two forms: reborn() goes through a continue, while playerRebornEvent() called directly
 * tells the listeners without one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "objects/auto_destroy.h"
#include "objects/object_active_trigger_helper.h"
#include "objects/reset_object_on_player_dead.h"
#include "objects/show_up_helper.h"
#include "objects/slow_motion_heper.h"
#include "objects/trail_effect_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/services.h"
#include "platform/look/trail_renderer.h"
#include "platform/ui/ui_image.h"
#include "player/controller_input.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class Helpers : public PlayerFixture {
protected:
    // The template goes in unrotated, and the returned object belongs to the world, not to the
    // test.
    GameObject* place(const char* templatePath, Vec3 at) {
        return world.instantiate(loader.loadTemplate(world, templatePath), at, Quat::identity());
    }
    // Stops at x, on death or after the frame limit, whichever comes first, and reports none of
    // them. The checks after it have to show that the character arrived. It can end slightly past
    // x, since it looks once a frame.
    void runUntilX(float x, int limit = 300) {
        for (int i = 0; i < limit && !player().isDead && player().position().x < x; ++i) frames(1);
    }
    // The key is down for exactly one frame. The release is set but not stepped, so the game sees
    // it in the next frame the test runs.
    void press(Key k) {
        key(k, true);
        frames(1);
        key(k, false);
    }
    // A new character at the checkpoint (the start), as a continue makes one, and the run started again.
    void reborn() {
        manager().Continue();
        frames(5);
        tap();
    }
};

// --- slow-motion zones

class SlowMotion : public Helpers {
protected:
    SlowMotion() {
        // The on-screen controls' hints, each an animator with the hint's image on the same object.
        GameObject* controls = world.createObject("Controls");
        for (const char* name : {"Jump Button", "Slide Button"}) {
            GameObject* button = world.createObject(name, controls);
            button->addComponent<Animator>();
            // An alpha of 0.75 differs from both 0 and 1, so a test can tell the button's own
            // alpha coming back from a plain switch to opaque.
            button->addComponent<UiImage>()->color = Color{1, 1, 1, 0.75f};
        }
        input = controls->addComponent<ControllerInput>();
        input->btnJump = world.find("Jump Button")->getComponent<Animator>();
        input->btnSlide = world.find("Slide Button")->getComponent<Animator>();
        input->onCreate();  // fields set after it came alive: take the buttons again
    }
    // The template must carry a SlowMotionHeper on its root object, because the result is
    // dereferenced at once.
    SlowMotionHeper& zone(const char* templatePath, float x = 4) {
        return *place(templatePath, {x, 0, 0})->getComponent<SlowMotionHeper>();
    }
    float jumpAlpha() { return input->btnJump->getComponent<UiImage>()->color.a; }

    // Owned by the Controls object in the world and set in the constructor.
    ControllerInput* input = nullptr;
};

TEST_F(SlowMotion, AnAnyKeyZoneSlowsUntilAKeyGoesDownOrTheCharacterLeaves) {
    SlowMotionHeper& z = zone("templates/tutorial/slow_motion_tap.json");
    GameObject* hint = z.activeObj.get();
    frames(1);
    EXPECT_FALSE(hint->activeSelf());
    settleAndPlay();
    runUntilX(3);
    while (!z.isWorking) frames(1);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.1f);
    EXPECT_TRUE(hint->activeSelf());
    frames(10);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.1f);
    // One key press is enough to restore the time scale. The checks on isWorking and the hint wait
    // until x = 6, by when the character has run through the zone placed at 4.
    press(Key::Return);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
    runUntilX(6);
    EXPECT_FALSE(z.isWorking);
    EXPECT_FALSE(hint->activeSelf());

    // Into a second one, and out of it without a key: leaving restores the time scale.
    SlowMotionHeper& second = zone("templates/tutorial/slow_motion_tap.json", 10);
    while (!second.isWorking) frames(1);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.1f);
    while (second.isWorking) frames(1);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
}

TEST_F(SlowMotion, AJumpZoneWithItsButtonLocksJumpingUntilReachedAndFreesItOnceJumped) {
    SlowMotionHeper& z = zone("templates/tutorial/slow_motion_jump.json", 5);
    // The zone takes the button away in its first frame, before the run has begun.
    frames(1);
    EXPECT_FALSE(input->allowJump);
    EXPECT_EQ(jumpAlpha(), 0);
    settleAndPlay();
    runUntilX(2);
    // Calls the button's method directly, so what is tested is the allowJump lock and not the
    // keyboard.
    input->Jump();  // the on-screen button before the zone: nothing
    frames(1);
    EXPECT_TRUE(player().isGrounded);
    while (!z.isWorking) frames(1);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.1f);
    EXPECT_TRUE(input->allowJump);
    EXPECT_TRUE(input->btnJump->enabled());  // the hint pulses
    EXPECT_FLOAT_EQ(jumpAlpha(), 0.75f);      // and the button shows again as it was drawn
    input->Jump();
    frames(1);
    EXPECT_FALSE(player().isGrounded);
    EXPECT_TRUE(z.isDone);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
    EXPECT_FALSE(input->btnJump->enabled());
    // By x = 8 the character has left the zone at 5. A jump made inside set isDone, so leaving
    // does not lock the button again, unlike in the next test.
    runUntilX(8);
    EXPECT_TRUE(input->allowJump);  // for the rest of the level
}

TEST_F(SlowMotion, LeavingAGatedZoneWithoutTheActionLocksTheButtonAgain) {
    // Each form pairs a template with a pointer to the flag it gates, so one loop body covers both
    // jumping and sliding.
    const std::pair<const char*, bool ControllerInput::*> forms[] = {
        {"templates/tutorial/slow_motion_jump.json", &ControllerInput::allowJump},
        {"templates/tutorial/slow_motion_slide.json", &ControllerInput::allowSlide}};
    float x = 4;
    settleAndPlay();
    for (auto [path, allowed] : forms) {
        SCOPED_TRACE(path);
        SlowMotionHeper& z = zone(path, x);
        frames(1);
        EXPECT_FALSE(input->*allowed);
        while (!z.isWorking) frames(1);
        EXPECT_TRUE(input->*allowed);
        while (z.isWorking) frames(1);
        EXPECT_FALSE(input->*allowed);
        EXPECT_FALSE(z.isDone);
        EXPECT_FLOAT_EQ(world.timeScale(), 1);
        // The run goes on between the forms, so the second zone must lie ahead of the character:
        // the zones stand at x = 4 and x = 12.
        x += 8;
    }
}

TEST_F(SlowMotion, ASlideZoneEndsWithTheSlide) {
    SlowMotionHeper& z = zone("templates/tutorial/slow_motion_slide.json", 5);
    settleAndPlay();
    while (!z.isWorking) frames(1);
    EXPECT_FLOAT_EQ(world.timeScale(), 0.1f);
    input->SlideOn();
    frames(1);
    EXPECT_TRUE(player().isSliding);
    EXPECT_TRUE(z.isDone);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
    EXPECT_TRUE(input->allowSlide);
}

TEST_F(SlowMotion, AWallZoneSlowsOnlyWhileTheCharacterSlidesDownTheWall) {
    SlowMotionHeper& z = zone("templates/tutorial/slow_motion_wall.json", 6.5f);
    box("Wall", "Wall", {8, 1.5f, -2}, {9, 12, 2});
    settleAndPlay();
    runUntilX(4.6f);
    // The jump from about x = 4.6 takes the character up to the wall, and the loop then follows it
    // until it lands or dies.
    press(Key::Space);
    bool slowed = false;
    for (int i = 0; i < 600 && !player().isDead && !player().isGrounded; ++i) {
        frames(1);
        // Both directions are checked in each frame: slow while sliding down the wall, full speed
        // otherwise, even inside the zone.
        if (player().isWallSliding) {
            slowed = true;
            EXPECT_FLOAT_EQ(world.timeScale(), 0.1f);
        } else {
            EXPECT_FLOAT_EQ(world.timeScale(), 1);
        }
    }
    // Without this the test would also pass if the character never touched the wall.
    EXPECT_TRUE(slowed);
    // For this form isWorking means the character is in the zone, not that time is slowed: it is
    // still true here with the time scale at 1.
    EXPECT_TRUE(z.isWorking);
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
}

TEST_F(SlowMotion, ARebirthLocksAButtonLeftUnusedInTheZone) {
    SlowMotionHeper& z = zone("templates/tutorial/slow_motion_jump.json", 5);
    settleAndPlay();
    while (!z.isWorking) frames(1);
    ASSERT_TRUE(input->allowJump);
    // Raised by hand instead of through reborn(), so the lock can only come from the zone's answer
    // to the event and not from a new run.
    GameManager::playerRebornEvent();
    EXPECT_FALSE(input->allowJump);
    EXPECT_FALSE(z.isWorking);
}

// --- staging

TEST_F(Helpers, TargetsShownOnEntryAreHiddenAgainAfterARebirthAndFreshCopiesShownNextTime) {
    GameObject* trigger = box("Reveal", "Default", {4, 0, -2}, {5, 3, 2}, "", true);
    GameObject* coinRow = world.createObject("Coin Row");
    coinRow->setPosition({7, 1, 0});
    auto* helper = trigger->addComponent<ObjectActiveTriggerHelper>();
    helper->target = {coinRow, Ref<GameObject>()};  // an empty entry is skipped
    helper->onCreate();  // targets set after it came alive: take them again
    frames(1);
    EXPECT_FALSE(coinRow->activeSelf());
    // The helper takes its targets under the trigger object, which is why they go when the trigger
    // does.
    EXPECT_EQ(coinRow->parent(), trigger);
    settleAndPlay();
    runUntilX(5);
    EXPECT_TRUE(coinRow->activeSelf());
    EXPECT_TRUE(helper->isWorked);

    reborn();
    frames(1);
    EXPECT_EQ(world.find("Coin Row"), nullptr);  // the old helper went, its targets with it
    // The second argument makes the search include inactive objects. The copy is hidden until the
    // character enters the trigger again.
    GameObject* fresh = world.find("Coin Row", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->activeSelf());
    EXPECT_TRUE(approxEqual(fresh->position(), Vec3{7, 1, 0}));
    runUntilX(5);
    EXPECT_TRUE(fresh->activeSelf());
    // The copy keeps a copy of its own for the next rebirth.
    auto* copy = fresh->parent()->getComponent<ObjectActiveTriggerHelper>();
    ASSERT_NE(copy->cloneObj.get(), nullptr);
    EXPECT_FALSE(copy->cloneObj->activeSelf());
}

TEST_F(Helpers, AResetObjectComesBackAsItWasAtTheFirstFrame) {
    GameObject* group = world.createObject("Group");
    group->setPosition({10, 2, 0});
    group->setRotation(Quat::euler(0, 0, 15));
    GameObject* piece = world.createObject("Piece", group);
    piece->setLocalPosition({1, 0, 0});
    group->addComponent<ResetObjectOnPlayerDead>();
    // The helper needs its first frame to keep a copy of the group. The damage comes after that,
    // so the old position and the piece can only return from the copy.
    frames(2);
    world.destroy(piece);
    group->setPosition({30, 0, 0});
    frames(1);
    GameManager::playerRebornEvent();
    frames(1);
    GameObject* back = world.find("Group");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(approxEqual(back->position(), Vec3{10, 2, 0}));
    EXPECT_NEAR(back->rotation().toEuler().z, 15, 0.01f);
    ASSERT_NE(back->find("Piece"), nullptr);
    EXPECT_EQ(world.findObjectsOfType<ResetObjectOnPlayerDead>().size(), 1u);  // the live one only
}

TEST_F(Helpers, AShowUpObjectRisesIntoPlaceAsTheCharacterComesNear) {
    GameObject* block = world.createObject("Block");
    block->setPosition({8, 1, 0});
    auto* show = block->addComponent<ShowUpHelper>();
    std::string error;
    show->showupSound = Assets::load<SoundClip>("sounds/showup.wav", error);
    frames(1);
    // The block waits one unit below its place, at y = 0 instead of 1.
    EXPECT_TRUE(approxEqual(block->position(), Vec3{8, 0, 0}));
    settleAndPlay();
    while (!show->isActived) frames(1);
    const Vec3 apart = player().position() - block->position();
    EXPECT_LE(std::hypot(apart.x, apart.y), 3.0f);
    // The lower bound proves that it did not start early. The gap left for one frame's approach is
    // 0.15 units.
    EXPECT_GT(std::hypot(apart.x, apart.y), 2.85f);  // as soon as it came within 3 units
    frames(5);
    EXPECT_NEAR(block->position().y, 5 * 10 * kFrame, 1e-3f);  // 10 units/s
    // Ten frames at 10 units/s would cover about 1.67 units at 60 frames a second, but the rise is
    // one unit and must stop there.
    frames(5);
    EXPECT_TRUE(approxEqual(block->position(), Vec3{8, 1, 0}));  // no overshoot
    // Further frames at rest would show a sound that plays more than once.
    frames(30);
    EXPECT_EQ(oneShots("sounds/showup.wav"), 1);
    GameManager::playerRebornEvent();
    EXPECT_FALSE(show->isActived);
    EXPECT_TRUE(approxEqual(block->position(), Vec3{8, 0, 0}));
}

TEST_F(Helpers, AutoDestroyCountsFromEachActivation) {
    GameObject* flash = world.createObject("Flash");
    auto* timer = flash->addComponent<AutoDestroy>();
    timer->onlyDisactive = true;
    frames(int(2 * 60));
    flash->setActive(false);  // cancels the countdown in progress
    flash->setActive(true);
    // Some 4.9 s have passed since the object was made but only 2.9 s since it was switched on
    // again. A countdown that was not restarted would have ended by now.
    frames(int(2.9 * 60));
    EXPECT_TRUE(flash->activeSelf());
    frames(12);
    EXPECT_FALSE(flash->activeSelf());
    flash->setActive(true);
    frames(int(3.1 * 60));
    EXPECT_FALSE(flash->activeSelf());

    GameObject* once = world.createObject("Once");
    once->addComponent<AutoDestroy>();
    frames(int(3.1 * 60));
    // With onlyDisactive left at its default the object is destroyed. The search includes inactive
    // objects, so a merely hidden one would be found.
    EXPECT_EQ(world.find("Once", true), nullptr);
}

TEST_F(Helpers, ATrailFlickersAtRandomIntervalsUntilItsObjectIsSwitchedOff) {
    // A fixed seed gives the same intervals on each run.
    Random::seed(7);
    GameObject* streak = world.createObject("Streak");
    auto* trail = streak->addComponent<TrailRenderer>();
    streak->addComponent<TrailEffectController>();
    bool last = trail->emitting;
    double lastFlip = world.time().time;
    int flips = 0;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        if (trail->emitting == last) continue;
        const double interval = world.time().time - lastFlip;
        // The first interval is measured from before the loop and not from a flip, so the limits
        // do not apply to it.
        if (flips > 0) {
            EXPECT_GE(interval, 0.05 - 1e-6);
            EXPECT_LE(interval, 0.3 + kFrame + 1e-6);  // a wait ends on the frame that reaches it
        }
        last = trail->emitting;
        lastFlip = world.time().time;
        ++flips;
    }
    // Ten seconds with waits of at most 0.3 s and a frame give at least about 31 flips, so 20
    // leaves room.
    EXPECT_GT(flips, 20);
    // Switching off ends the flicker for good. Emission may have stopped in either state, so the
    // test compares it with itself over 120 frames, far longer than the longest wait.
    streak->setActive(false);
    streak->setActive(true);
    const bool after = trail->emitting;
    frames(120);
    EXPECT_EQ(trail->emitting, after);
}

}  // namespace
}  // namespace leaprun::test
