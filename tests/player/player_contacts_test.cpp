/*
 * Runs the character into one prepared obstacle, trigger volume or enemy at a time and checks what
 * the contact does to its state, the game state, the checkpoint, the saved coins and the sounds
 * played. Most tests place their object first, settle the character and start play, then step
 * frames until it has passed a given x or died. These loops are bounded, so a character that never
 * arrives fails an assertion instead of hanging the test. The parameterised suites at the end
 * repeat the low ceiling at other floor heights, try solid Deadzone objects, and follow the body
 * after death until it rests.
 */
#include <gtest/gtest.h>

#include "level/global_value.h"
#include "objects/item_coin.h"
#include "objects/player_stand_on.h"
#include "objects/simple_enemy.h"
#include "objects/simple_flying_enemy.h"
#include "platform/camera/camera.h"
#include "player/player_fixture.h"

namespace leaprun::test {

// Counts the character's stand-on calls.
class StandOnCounter final : public Behaviour, public IPlayerStandOn {
public:
    int calls = 0;
    template <class V>
    void visit(V&) {}
    void OnPlayerStandOn() override { ++calls; }
};
LEAPRUN_COMPONENT(StandOnCounter);

namespace {

class PlayerContacts : public PlayerFixture {
protected:
    // A trigger volume across the run at x 4..5, tall enough to catch the running character.
    GameObject* volumeAhead(const char* tag, float x = 4) {
        // The tag doubles as the object's name. The final true makes the box a trigger, so the
        // character runs through it instead of being stopped.
        return box(tag, "Default", {x, 0, -2}, {x + 1, 3, 2}, tag, true);
    }
    // Runs until the character has passed x or died.
    void runPast(float x, int limit = 240) {
        // Gives up silently after limit frames (240 are 4 s), so a caller must assert where the
        // character ended up or what state it is in.
        PlayerController& p = player();
        for (int i = 0; i < limit && !p.isDead && p.position().x < x; ++i) frames(1);
    }
};

TEST_F(PlayerContacts, TheFirstFrameRecordsTheGroundBelowTheSpawnAsTheCheckpoint) {
    // Moved before the first frame and 3 units up, so the recorded height tells the ground (y 0)
    // from the character's own position (y 3).
    player().setPosition({2, 3, 0});
    frames(1);
    EXPECT_NEAR(manager().checkPoint.x, 2, 1e-4f);
    EXPECT_NEAR(manager().checkPoint.y, 0, 1e-4f);
}

TEST_F(PlayerContacts, WhatTheCharacterStandsOnHearsOfItEveryGroundedFrame) {
    // The pad must exist before the first frame: the exact count of 30 needs the character
    // grounded on it from frame one. Its top is 0.02 above the floor, so the pad is what lies
    // underfoot.
    GameObject* pad = box("Pad", "Ground", {-2, 0, -2}, {3, 0.02f, 2});
    auto* counter = pad->addComponent<StandOnCounter>();
    frames(30);
    EXPECT_EQ(counter->calls, 30);  // every frame, not once per landing
    tap();
    // At x 5 the character is 2 units beyond the pad's edge at x 3, so the count must have stopped
    // growing.
    for (int i = 0; i < 120 && player().position().x < 5; ++i) frames(1);
    const int callsWhenLeft = counter->calls;
    frames(30);
    EXPECT_EQ(counter->calls, callsWhenLeft);
}

TEST_F(PlayerContacts, TheFinishWinsTheLevelAndStopsTheRun) {
    volumeAhead("Finish");
    settleAndPlay();
    runPast(4.5f);
    PlayerController& p = player();
    EXPECT_EQ(manager().gameState, GameState::Finish);
    EXPECT_FALSE(p.isPlaying);
    EXPECT_TRUE(p.anim->getBool("victory"));
    frames(60);
    EXPECT_LT(std::fabs(p.velocity.x), 0.01f);  // forced to 0 from then on
    EXPECT_FALSE(p.isDead);
}

TEST_F(PlayerContacts, ADeadzoneVolumeKillsWithOnlyTheDeathSound) {
    // As a trigger, this volume gives the death sound alone. A solid object with the same tag also
    // gives the hit sound, which PlayerDeadzoneObject checks.
    volumeAhead("Deadzone");
    settleAndPlay();
    runPast(4.5f);
    PlayerController& p = player();
    EXPECT_TRUE(p.isDead);
    EXPECT_EQ(oneShots("sounds/die.wav"), 1);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 0);
    EXPECT_TRUE(p.anim->applyRootMotion);  // the death clip moves the character
    EXPECT_EQ(manager().gameState, GameState::GameOver);
    frames(30);
    EXPECT_TRUE(p.anim->getBool("isDead"));
    EXPECT_FLOAT_EQ(p.velocity.x, 0);
}

TEST_F(PlayerContacts, ACheckpointVolumeMovesTheCheckpointToTheGroundBelowIt) {
    GameObject* cp = volumeAhead("Checkpoint", 6);
    settleAndPlay();
    runPast(7);
    // The checkpoint takes the volume's centre, x 6.5, not the place where the character touched
    // it. The volume's centre is 1.5 up, so a y of 0 shows that the ground below was used.
    EXPECT_NEAR(manager().checkPoint.x, cp->position().x, 1e-4f);
    EXPECT_NEAR(manager().checkPoint.y, 0, 1e-4f);
}

TEST_F(PlayerContacts, ACheckpointWithNoGroundWithin100UnitsBelowItLeavesTheCheckpoint) {
    // A volume 300 high: its position, where the ray starts, is 150 above the floor.
    box("Checkpoint", "Default", {4, 0, -2}, {5, 300, 2}, "Checkpoint", true);
    settleAndPlay();
    // Read after the first frames, which already recorded the ground below the spawn, so the
    // comparison is with a real checkpoint.
    const Vec3 before = manager().checkPoint;
    runPast(5);
    EXPECT_GT(player().position().x, 5);
    EXPECT_EQ(manager().checkPoint, before);
}

TEST_F(PlayerContacts, ATurnAroundMarkerReversesTheRun) {
    volumeAhead("TurnAround", 3);
    settleAndPlay();
    // The character may turn back before it reaches x 3.2. The loop then uses up its 240 frames
    // while it runs the other way, and the checks below still apply.
    runPast(3.2f);
    PlayerController& p = player();
    EXPECT_FLOAT_EQ(p.horizontalInput, -1);
    frames(60);
    EXPECT_LT(p.velocity.x, -4);
    EXPECT_LT(p.gameObject()->forward().x, -0.99f);
}

TEST_F(PlayerContacts, AStopJetpackVolumeEndsTheFlight) {
    volumeAhead("StopJetpack");
    settleAndPlay();
    // No key is held, so the jetpack gives no thrust and the character stays low enough to meet
    // the volume, which is 3 high.
    player().ActiveJetpack(true);
    runPast(4.5f);
    EXPECT_FALSE(player().isUsingJetpack);
    EXPECT_FALSE(player().jetpackObj->activeSelf());
}

TEST_F(PlayerContacts, AContactObjectReactsBeforeTheTagIsHandled) {
    // A coin tagged "Finish": the coin counts, then the level is won.
    GameObject* coin = volumeAhead("Finish");
    coin->addComponent<ItemCoin>()->amount = 3;
    const int coins = GlobalValue::SavedCoins();
    settleAndPlay();
    runPast(4.5f);
    EXPECT_EQ(GlobalValue::SavedCoins(), coins + 3);
    EXPECT_EQ(manager().gameState, GameState::Finish);
}

TEST_F(PlayerContacts, ADeadCharacterIgnoresEveryVolume) {
    settleAndPlay();
    frames(30);
    PlayerController& p = player();
    p.Die();
    const int coins = GlobalValue::SavedCoins();
    // A coin tagged "Finish" appears around the dead character.
    Vec3 at = p.position();
    // Position is at the character's feet, so the box starts at foot level and reaches 1 unit to
    // either side and 3 up, enclosing the body without it having to move.
    GameObject* coin = box("Finish", "Default", at - Vec3{1, 0, 2}, at + Vec3{1, 3, 2}, "Finish", true);
    coin->addComponent<ItemCoin>();
    frames(10);
    EXPECT_EQ(GlobalValue::SavedCoins(), coins);
    EXPECT_EQ(manager().gameState, GameState::GameOver);
    EXPECT_FALSE(p.anim->getBool("victory"));
}

TEST_F(PlayerContacts, RunningIntoALowCeilingKillsWithTheHitSound) {
    // The gap under the ceiling is 1.2, too low for the standing capsule of 1.8. Death must come
    // before the front face at x 5.
    box("Ceiling", "Ground", {5, 1.2f, -2}, {6, 3, 2});
    settleAndPlay();
    runPast(6.5f);
    EXPECT_TRUE(player().isDead);
    EXPECT_LT(player().position().x, 5);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 1);
}

TEST_F(PlayerContacts, ASlidePassesUnderALowCeiling) {
    box("Ceiling", "Ground", {5, 1.2f, -2}, {6, 3, 2});
    settleAndPlay();
    runPast(4);
    // A slide lasts about a second and brakes the run, so it starts only 1 unit before the
    // ceiling. Begun much earlier, it could end with the capsule back at full height before x 6,
    // where the ceiling stops.
    player().SlideOn();
    ASSERT_TRUE(player().isSliding);
    runPast(7, 180);
    EXPECT_FALSE(player().isDead);
    EXPECT_GT(player().position().x, 7);
}

TEST_F(PlayerContacts, AnEnemyAheadKillsWithTheHitSound) {
    // A plain box with no enemy component: its layer alone is enough to make the contact fatal.
    box("Enemy", "Enemy", {5, 0, -2}, {6, 1, 2});
    settleAndPlay();
    runPast(6);
    EXPECT_TRUE(player().isDead);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 1);
    EXPECT_LT(player().position().x, 5);
}

TEST_F(PlayerContacts, ATeleportKeepsSpeedAndDirection) {
    settleAndPlay();
    frames(60);
    PlayerController& p = player();
    Vec2 v = p.velocity;
    p.TeleportTo({40, 0.05f, 0});
    EXPECT_EQ(p.position(), Vec3(40, 0.05f, 0));
    EXPECT_EQ(p.velocity, v);
    // Collision detection has to be on again once the teleport returns, or the character would go
    // on without it.
    EXPECT_TRUE(mover().detectCollisions());
    frames(1);
    EXPECT_GT(p.position().x, 40);
    EXPECT_FLOAT_EQ(p.horizontalInput, 1);
}

}  // namespace

namespace {

// The head-bump test looks above the capsule's centre wherever the level lies: with the centre offset
// compared as a world height, a floor at y -3 left the character pressed against the ceiling for ever.
class PlayerCeilingAtFloorHeight : public PlayerFixture, public ::testing::WithParamInterface<float> {};

TEST_P(PlayerCeilingAtFloorHeight, KillsWithTheHitSoundBeforeTheCeiling) {
    const float floorY = GetParam();
    // The course's own floor has to go first, otherwise it would still lie at its old height
    // beside the new one.
    world.destroy(world.find("Floor"));
    box("Floor", "Ground", {-50, floorY - 1, -2}, {150, floorY, 2});
    // The 1.2 gap is kept at each height. With the floor at -3 the underside is at -1.8, well
    // below 0.9, the standing capsule's centre offset, so a test that took that offset for a world
    // height would miss this ceiling.
    box("Ceiling", "Ground", {5, floorY + 1.2f, -2}, {6, floorY + 3, 2});
    player().setPosition({0, floorY, 0});
    world.find("Main Camera")->setPosition({0, floorY + 2, -10});
    settleAndPlay();
    PlayerController& p = player();
    for (int i = 0; i < 240 && !p.isDead; ++i) frames(1);
    EXPECT_TRUE(p.isDead);
    EXPECT_LT(p.position().x, 5);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 1);
}

INSTANTIATE_TEST_SUITE_P(Heights, PlayerCeilingAtFloorHeight, ::testing::Values(0.0f, -3.0f, 20.0f));

}  // namespace

namespace {

struct DeadzoneCase {
    const char* what;
    Vec3 min, max;
    const char* layer;
};

class PlayerDeadzoneObject : public PlayerFixture, public ::testing::WithParamInterface<DeadzoneCase> {};

TEST_P(PlayerDeadzoneObject, KillsWithTheHitSoundThenTheDeathSound) {
    const DeadzoneCase c = GetParam();
    // The trigger argument keeps its default of false, so the hazard is solid: "ground" is a slab
    // 0.02 high to run onto, "solid" a block 3 high that bars the way.
    box("Hazard", c.layer, c.min, c.max, "Deadzone");
    settleAndPlay();
    PlayerController& p = player();
    for (int i = 0; i < 240 && !p.isDead; ++i) frames(1);
    ASSERT_TRUE(p.isDead);
    std::vector<std::string> sounds;
    // Footsteps are dropped because their number depends on the length of the run. The remaining
    // sounds are compared as a list, so order and repeats count too.
    for (const AudioEvent& e : audio().events(AudioEvent::Kind::OneShot))
        if (e.clip != "sounds/footstep.wav") sounds.push_back(e.clip);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sounds/hit.wav", "sounds/die.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerDeadzoneObject,
                         ::testing::Values(DeadzoneCase{"ground", {3, 0, -2}, {9, 0.02f, 2}, "Ground"},
                                           DeadzoneCase{"solid", {4, 0, -2}, {5, 3, 2}, "Default"}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace

namespace {

// Wherever the character dies, the body keeps falling under gravity and comes to rest on the ground:
// the death must neither freeze it in the air nor let it hang from a ledge it falls past.
enum class Killer { LowCeiling, Spiker, Flyer, Wall };

struct DeathCase {
    const char* what;
    bool inTheAir;  // the fatal touch happens in mid-air
    Killer killer;
    float jumpAtX;  // < 0: no jump
};

// GoogleTest finds this by overload and prints the case's name in its messages instead of the
// struct's raw bytes.
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.what; }

class PlayerDeathComesToRest : public PlayerFixture, public ::testing::WithParamInterface<DeathCase> {
protected:
    void build(Killer killer) {
        switch (killer) {
        case Killer::LowCeiling: box("Ceiling", "Ground", {6, 1.2f, -2}, {7, 3, 2}); break;
        case Killer::Spiker: place("templates/enemies/spiker.json", {8, 0, 0}); break;
        case Killer::Flyer:
            // Speed is set to 0 before the next frame runs, so the flyer waits at x 6, where the
            // jump from x 3.2 is aimed.
            place("templates/enemies/flyer.json", {6, 2.4f, 0}, Quat::euler(0, -90, 0))
                ->getComponent<SimpleFlyingEnemy>()->speed = 0;
            break;
        case Killer::Wall: box("Wall", "Wall", {6, 0, -2}, {7, 8, 2}); break;
        }
    }
};

TEST_P(PlayerDeathComesToRest, OnTheGround) {
    const DeathCase c = GetParam();
    build(c.killer);
    settleAndPlay();
    PlayerController& p = player();
    // Starts true for a negative jumpAtX, which rules the jump out. Otherwise the flag limits the
    // run to one jump, at the first frame on or past that x.
    bool jumped = c.jumpAtX < 0;
    for (int i = 0; i < 300 && !p.isDead; ++i) {
        if (!jumped && p.position().x >= c.jumpAtX) {
            p.Jump(-1);
            jumped = true;
        }
        frames(1);
    }
    ASSERT_TRUE(p.isDead);
    // Taken in the frame of death, before the body falls on, so it shows whether the fatal touch
    // came in the air (above 0.5) or on the ground (below 0.1).
    const float deathY = p.position().y;
    if (c.inTheAir) {
        EXPECT_GT(deathY, 0.5f);
    } else {
        EXPECT_LT(deathY, 0.1f);
    }
    // Four seconds to fall and settle. After that, 30 more frames must leave the position exactly
    // equal, so even a slow drift fails.
    frames(240);
    const Vec3 rest = p.position();
    frames(30);
    EXPECT_EQ(p.position(), rest);
    EXPECT_TRUE(p.isGrounded);
    // None shows that the body did not catch a ledge on its way down.
    EXPECT_EQ(p.climbingState, ClimbingState::None);
    EXPECT_GE(rest.y, -0.01f);
    // A resting capsule may hover above the floor by up to its skin width, so the upper bound
    // allows for that plus a small tolerance.
    EXPECT_LE(rest.y, mover().skinWidth + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Deaths, PlayerDeathComesToRest,
    ::testing::Values(DeathCase{"HeadBumpOnTheGround", false, Killer::LowCeiling, -1},
                      // A jump into the ceiling's side, dying on the way down past its grabbable top.
                      DeathCase{"HeadBumpInTheAir", true, Killer::LowCeiling, 3.6f},
                      DeathCase{"EnemyOnTheGround", false, Killer::Spiker, -1},
                      DeathCase{"EnemyInTheAir", true, Killer::Flyer, 3.2f},
                      DeathCase{"WallOnTheGround", false, Killer::Wall, -1},
                      // The grip runs out high on the wall: it drops and dies where it lands.
                      DeathCase{"WallInTheAir", false, Killer::Wall, 3.6f}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace leaprun::test
