#include <gtest/gtest.h>

#include <cmath>

#include "objects/laser_controller.h"
#include "objects/laser_controller_trigger.h"
#include "objects/simple_enemy.h"
#include "platform/physics/physics.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class Lasers : public PlayerFixture {
protected:
    Lasers() : PlayerFixture("objects/fixtures/lasers") {}

    LaserController& controller(const char* name) { return *world.find(name)->getComponent<LaserController>(); }
    LaserTrap& beam(const char* path) { return *world.findPath(path, true)->getComponent<LaserTrap>(); }
    static bool warningShown(LaserTrap& b) { return b.warningFX1->activeSelf() && b.warningFX2->activeSelf(); }
    static bool volumeOn(LaserTrap& b) { return b.boxCol && b.boxCol->enabled() && b.boxCol->inPhysics(); }
    // Frames until pred holds, at most `limit`; the number run.
    template <class Pred>
    int until(Pred pred, int limit = 600) {
        int n = 0;
        for (; n < limit && !pred(); ++n) frames(1);
        return n;
    }
    // The sequences follow the camera, which follows the character; without one they stay put.
    void withoutCharacter() {
        world.destroy(player().gameObject());
        frames(1);
    }
};

// Two Start triggers in a row, then the first one again: every entry after the first finds the sequence
// started and changes nothing.
TEST_F(Lasers, AStartEnteredTwiceRunsOneSequence) {
    settleAndPlay();
    LaserController& pair = controller("Pair");
    until([&] { return player().position().x > 5; });
    ASSERT_TRUE(pair.isWorking);
    ASSERT_FALSE(player().isDead);
    player().TeleportTo({2, player().position().y, 0});
    until([&] { return player().position().x > 3.5f; });
    EXPECT_EQ(pair.currentGroup, 1);
    // Through the first group's warning and firing, which kills the character and ends the sequence.
    until([&] { return player().isDead; });
    frames(120);
    EXPECT_EQ(oneShots("sounds/warning.wav"), 1);
    EXPECT_EQ(oneShots("sounds/laser.wav"), 1);
    EXPECT_EQ(pair.currentGroup, 1);
}

// Default timing: each group warns its delay (1 s) after the previous one stopped (or the start),
// fires 1 s later for 0.2 s, and its volume is on exactly while it fires; after the last group the
// beams spread out and the sequence is removed 2 s later.
TEST_F(Lasers, TwoDefaultGroupsWarnFireAndStopOnTime) {
    withoutCharacter();
    LaserController& pair = controller("Pair");
    LaserTrap& low = beam("Pair/Low");
    LaserTrap& high = beam("Pair/High");
    Ref<GameObject> sequence = pair.gameObject();
    pair.Working();
    const double start = world.time().time;
    struct Span {
        double warn = -1, fire = -1, stop = -1;
    };
    Span spans[2];
    LaserTrap* beams[2] = {&low, &high};
    double removedAt = -1;
    for (int f = 0; f < 60 * 8 && removedAt < 0; ++f) {
        frames(1);
        if (!sequence) {
            removedAt = world.time().time;
            break;
        }
        const double t = world.time().time - start;
        for (int b = 0; b < 2; ++b) {
            LaserTrap& beam = *beams[b];
            ASSERT_EQ(volumeOn(beam), beam.isWorking) << "beam " << b << " at " << t;
            ASSERT_EQ(beam.lineRenderer->visible, beam.isWorking) << "beam " << b << " at " << t;
            if (spans[b].warn < 0 && warningShown(beam)) spans[b].warn = t;
            if (spans[b].fire < 0 && beam.isWorking) spans[b].fire = t;
            if (spans[b].fire >= 0 && spans[b].stop < 0 && !beam.isWorking) spans[b].stop = t;
        }
    }
    const double frame = kFrame * 1.01;
    EXPECT_NEAR(spans[0].warn, 1, frame);
    EXPECT_NEAR(spans[0].fire, 2, frame);
    EXPECT_NEAR(spans[0].stop - spans[0].fire, 0.2, frame);
    EXPECT_NEAR(spans[1].warn - spans[0].stop, 1, frame);
    EXPECT_NEAR(spans[1].fire - spans[1].warn, 1, frame);
    EXPECT_NEAR(spans[1].stop - spans[1].fire, 0.2, frame);
    EXPECT_NEAR(removedAt - start - spans[1].stop, 2, 2 * frame);
    EXPECT_EQ(oneShots("sounds/warning.wav"), 2);
    EXPECT_EQ(oneShots("sounds/laser.wav"), 2);
}

TEST_F(Lasers, TheEndsCloseInThenSpreadOutWithTheLineBetweenThem) {
    withoutCharacter();
    LaserController& pair = controller("Pair");
    LaserTrap& low = beam("Pair/Low");
    frames(2);
    EXPECT_FALSE(low.gameObject()->activeSelf());  // hidden until the sequence starts
    pair.Working();
    EXPECT_FLOAT_EQ(low.pos1, -10);
    EXPECT_FLOAT_EQ(low.pos2, 10);
    frames(6);  // the 0.1 s before they move
    EXPECT_TRUE(low.isMoveIn);
    float last = low.pos2;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_LT(low.pos2, last + 1e-6f);
        ASSERT_GT(low.pos2, low.offsetPlayer);
        ASSERT_FLOAT_EQ(low.pos1, -low.pos2);
        last = low.pos2;
    }
    // 1% of what is left each 0.02 s step at speedMoveIn 1: from 10 towards 5.
    EXPECT_NEAR(low.pos2, 5 + 5 * std::pow(0.98f, 50), 0.2f);
    EXPECT_TRUE(approxEqual(low.point2->position(), low.gameObject()->position() + Vec3{low.pos2, 0, 0}));
    ASSERT_EQ(low.lineRenderer->points.size(), 2u);
    EXPECT_TRUE(approxEqual(low.lineRenderer->points[0], low.point1->position()));
    EXPECT_TRUE(approxEqual(low.lineRenderer->points[1], low.point2->position()));

    pair.Stop();
    EXPECT_TRUE(low.isMoveOut);
    EXPECT_FALSE(low.isMoveIn);
    frames(60);
    EXPECT_GT(low.pos2, last);
    EXPECT_LT(low.pos2, 2.5f * low.offsetPlayer);
    EXPECT_FALSE(low.lineRenderer->visible);
    EXPECT_FALSE(volumeOn(low));
}

TEST_F(Lasers, AThreeBeamGroupPlaysTheWarningAndTheLaserThreeTimesAtOnce) {
    withoutCharacter();
    controller("Triple").Working();
    until([&] { return oneShots("sounds/warning.wav") > 0; });
    EXPECT_EQ(oneShots("sounds/warning.wav"), 3);
    for (const char* b : {"Triple/A", "Triple/B", "Triple/C"}) EXPECT_TRUE(warningShown(beam(b))) << b;
    until([&] { return oneShots("sounds/laser.wav") > 0; });
    EXPECT_EQ(oneShots("sounds/laser.wav"), 3);
    for (const char* b : {"Triple/A", "Triple/B", "Triple/C"}) {
        EXPECT_TRUE(beam(b).isWorking) << b;
        EXPECT_FALSE(warningShown(beam(b))) << b;
    }
}

// The character stands (never started) inside the low beam's volume: resting and warning do nothing,
// the first frame of firing kills, without the hit sound (the volume is a "Deadzone" trigger).
TEST_F(Lasers, OnlyAFiringBeamKills) {
    frames(10);
    LaserTrap& low = beam("Pair/Low");
    controller("Pair").Working();
    until([&] { return low.isWorking || player().isDead; });
    ASSERT_TRUE(low.isWorking);
    EXPECT_FALSE(player().isDead);
    frames(1);
    EXPECT_TRUE(player().isDead);
    EXPECT_EQ(oneShots("sounds/die.wav"), 1);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 0);
}

TEST_F(Lasers, TheControllerKeepsToTheCameraXAtDepthZero) {
    settleAndPlay();
    LaserController& pair = controller("Pair");
    GameObject* camera = world.find("Main Camera");
    until([&] { return pair.isWorking; });
    ASSERT_TRUE(pair.isWorking);
    for (int i = 0; i < 180; ++i) {
        frames(1);
        ASSERT_EQ(pair.position().x, camera->position().x) << "frame " << i;
        ASSERT_EQ(pair.position().y, 0);
        ASSERT_EQ(pair.position().z, 0);
    }
    EXPECT_GT(pair.position().x, 5);
}

// A death in the first group's delay: that group still warns and fires, then nothing more fires, the
// controller stays working and following the camera, and a later start changes nothing.
TEST_F(Lasers, AfterAGameOverNoFurtherGroupFires) {
    frames(10);
    LaserController& pair = controller("Pair");
    Ref<GameObject> sequence = pair.gameObject();
    pair.Working();
    frames(30);
    player().Die();
    frames(60 * 2 + 20);
    EXPECT_EQ(oneShots("sounds/warning.wav"), 1);
    EXPECT_EQ(oneShots("sounds/laser.wav"), 1);
    pair.Working();
    frames(60 * 5);
    EXPECT_EQ(oneShots("sounds/warning.wav"), 1);
    EXPECT_EQ(oneShots("sounds/laser.wav"), 1);
    ASSERT_TRUE(sequence);
    EXPECT_FALSE(warningShown(beam("Pair/High")));
    EXPECT_TRUE(pair.isWorking);
    EXPECT_EQ(pair.position().x, world.find("Main Camera")->position().x);
}

// The character dies in a beam while it still fires and is reborn at once: the beam is off, the
// sequence is over, and a walker it had stomped goes 2 s after the stomp as it would have.
TEST_F(Lasers, AContinueLeavesNoBeamOnAndNoDeadEnemyHalfRemoved) {
    auto* walker = place("templates/enemies/walker.json", {-6, 0, 0})->getComponent<SimpleEnemy>();
    Ref<GameObject> body = walker->gameObject();
    frames(10);
    LaserTrap& low = beam("Pair/Low");
    controller("Pair").Working();
    until([&] { return player().isDead; });
    ASSERT_TRUE(low.isWorking);
    walker->Kill();
    const double killedAt = world.time().time;
    manager().Continue();
    frames(1);
    for (const char* b : {"Pair/Low", "Pair/High"}) {
        EXPECT_FALSE(beam(b).isWorking) << b;
        EXPECT_FALSE(volumeOn(beam(b))) << b;
        EXPECT_FALSE(beam(b).lineRenderer->visible) << b;
        EXPECT_FALSE(warningShown(beam(b))) << b;
    }
    frames(60 * 5);
    EXPECT_EQ(oneShots("sounds/warning.wav"), 1);  // no group after the death
    EXPECT_FALSE(player().isDead);                 // the new character, waiting at the checkpoint
    EXPECT_NEAR(world.time().time - killedAt, 5, 0.1);
    EXPECT_FALSE(body);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({-6, 3, 0}, Vec3::down(), hit, 2.9f, LayerMask::everything()));
}

TEST_F(Lasers, AnEndTriggerStopsTheSequenceAndATriggerWithoutItsControllerDoesNothing) {
    frames(10);
    LaserController& pair = controller("Pair");
    Ref<GameObject> sequence = pair.gameObject();
    pair.Working();
    frames(20);
    player().TeleportTo({60, 0, 0});  // into the End trigger, before the first warning
    frames(2);
    EXPECT_TRUE(beam("Pair/Low").isMoveOut);
    player().TeleportTo({50, 0, 0});
    frames(2);
    player().TeleportTo({60, 0, 0});  // a second entry schedules a second removal; the first wins
    frames(2);
    until([&] { return !sequence; }, 130);
    EXPECT_FALSE(sequence);
    player().TeleportTo({3, 0, 0});  // a Start whose controller is gone
    frames(130);
    EXPECT_EQ(oneShots("sounds/warning.wav"), 0);
    EXPECT_FALSE(player().isDead);

    // No groups at all: stopped as soon as started.
    LaserController& triple = controller("Triple");
    Ref<GameObject> empty = triple.gameObject();
    triple.lightningGroup.clear();
    triple.Working();
    frames(119);
    EXPECT_TRUE(empty);
    frames(2);
    EXPECT_FALSE(empty);
}

}  // namespace
}  // namespace leaprun::test
