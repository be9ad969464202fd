#include <gtest/gtest.h>

#include <cmath>

#include "objects/simple_enemy.h"
#include "objects/simple_flying_enemy.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

class Enemies : public PlayerFixture {
protected:
    Enemies() : PlayerFixture("objects/fixtures/enemies") {}

    SimpleEnemy& walker(Vec3 at, int direction = -1, const char* kind = "walker") {
        auto* e = place(std::string("templates/enemies/") + kind + ".json", at)->getComponent<SimpleEnemy>();
        e->horizontalInput = direction;
        return *e;
    }
    // Starts play without waiting for the character to settle (it stands on the floor already).
    void play() { tap(); }
};

TEST_F(Enemies, WaitsInPlaceButSettlesOntoTheGroundUntilPlayStarts) {
    SimpleEnemy& e = walker({10, 0.6f, 0});
    frames(60);
    EXPECT_TRUE(e.isGrounded);
    EXPECT_FLOAT_EQ(e.position().x, 10);
    EXPECT_GE(e.position().y, -0.01f);
    EXPECT_LE(e.position().y, e.characterController->skinWidth + 0.01f);
    EXPECT_FLOAT_EQ(e.anim->getFloat("speed"), 0);

    play();
    frames(60);
    EXPECT_FLOAT_EQ(e.velocity.x, -2);
    EXPECT_NEAR(e.position().x, 10 - 2.0f, 0.05f);  // one second at moveSpeed
    EXPECT_FLOAT_EQ(e.anim->getFloat("speed"), 2);
    EXPECT_TRUE(e.anim->isInState("Walk"));
}

// The turn comes from the wall test after the move, so the body keeps its facing for that frame.
TEST_F(Enemies, TurnsWithinATenthOfAWallInTheSameFrameAndFacesTheNewWayOnTheNext) {
    SimpleEnemy& e = walker({18, 0, 0}, +1);
    // Without ground layers nothing is ground or wall: it falls (held up by its capsule) and never turns.
    SimpleEnemy& blind = walker({18, 2.5f, 0}, +1);
    blind.layerAsGround = LayerMask();
    play();
    const float wallFace = 20, radius = e.characterController->radius;
    float previousGap = wallFace - (e.position().x + radius);
    int turnedAt = -1;
    for (int i = 0; i < 120 && turnedAt < 0; ++i) {
        frames(1);
        const float gap = wallFace - (e.position().x + radius);
        if (e.horizontalInput < 0) {
            turnedAt = i;
            EXPECT_LE(gap, 0.1f);
            EXPECT_GT(previousGap, 0.1f);
            EXPECT_GT(e.gameObject()->forward().x, 0.99f);  // still facing the wall this frame
        }
        previousGap = gap;
    }
    ASSERT_GE(turnedAt, 0);
    frames(1);
    EXPECT_LT(e.gameObject()->forward().x, -0.99f);
    const float x = e.position().x;
    frames(30);
    EXPECT_NEAR(e.position().x, x - 1, 0.05f);  // walking away at moveSpeed
    EXPECT_EQ(blind.horizontalInput, 1);
    EXPECT_FALSE(blind.isGrounded);
}

// On the 30 degree ramp the speed is carried along the surface: 2 units/s along it, not 2 in x.
TEST_F(Enemies, WalksAlongAThirtyDegreeSlopeAtItsSpeed) {
    struct Case {
        const char* what;
        Vec3 start;
        int direction;
    };
    const Case cases[] = {{"up", {41.5f, 0.9f, 0}, +1}, {"down", {44, 2.4f, 0}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimpleEnemy& e = walker(c.start, c.direction);
        if (GameManager::Instance->gameState != GameState::Playing) play();
        frames(20);  // settled on the ramp and walking
        ASSERT_TRUE(e.isGrounded);
        const Vec3 from = e.position();
        frames(30);
        const Vec3 d = e.position() - from;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 2 * 0.5f, 0.03f);
        EXPECT_EQ(d.x > 0, c.direction > 0);
        EXPECT_NEAR(d.y / d.x, std::tan(30 * kDegToRad), 0.02f);  // along the ramp, either way
        world.destroy(e.gameObject());
        frames(1);
    }
}

// Running into the character meets the walker head-on from x 8: a jump a little before lands on it.
TEST_F(Enemies, AStompStopsItPlaysItsDeathAndRemovesIt2SecondsLaterWhileTheCharacterBounces) {
    SimpleEnemy& e = walker({8, 0, 0});
    Ref<GameObject> enemy = e.gameObject();
    settleAndPlay();
    PlayerController& p = player();
    for (int i = 0; i < 240 && p.position().x < e.position().x - 3.2f; ++i) frames(1);
    p.Jump(-1);
    int frame = 0;
    for (; frame < 120 && !e.isDead; ++frame) frames(1);
    ASSERT_TRUE(e.isDead);
    const double killedAt = world.time().time;
    EXPECT_FALSE(p.isDead);
    EXPECT_NEAR(p.velocity.y, p.jumpSpeed(0.5f), 1e-3f);  // the bounce of a stomp: 5.92 units/s
    EXPECT_EQ(oneShots("sounds/squash.wav"), 1);
    EXPECT_EQ(oneShots("sounds/jump.wav"), 1);  // the bounce is silent
    frames(1);
    EXPECT_FLOAT_EQ(e.velocity.x, 0);
    EXPECT_TRUE(e.anim->getBool("isDead"));
    frames(5);
    EXPECT_TRUE(e.anim->isInState("Death"));

    while (world.time().time < killedAt + 2 - 1.5 * kFrame) frames(1);
    EXPECT_TRUE(enemy) << "removed before 2 s";
    frames(2);
    EXPECT_FALSE(enemy) << "still there after 2 s";
    EXPECT_FALSE(p.isDead);
    EXPECT_GT(p.position().x, 10);
}

// A flier that touches nothing is gone liveTime after the first frame it is active, flying straight
// along its own forward axis all the while.
TEST_F(Enemies, AnUntouchedFlierIsGoneLiveTimeAfterItFirstShows) {
    GameObject* o = place("templates/enemies/flyer.json", {15, 6, 0}, Quat::euler(0, -90, 0));
    auto* flier = o->getComponent<SimpleFlyingEnemy>();
    flier->liveTime = 1.5f;
    flier->speed = 2;
    o->setActive(false);  // placed inactive, as a level's activation helper finds it
    Ref<GameObject> ref = o;
    frames(30);
    EXPECT_EQ(oneShots("sounds/showup.wav"), 0);
    o->setActive(true);
    frames(1);
    const double shownAt = world.time().time;
    EXPECT_EQ(oneShots("sounds/showup.wav"), 1);
    while (world.time().time < shownAt + 1.5 - 1.5 * kFrame) frames(1);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(o->position().x, 15 - 2 * 1.5f, 0.05f);
    EXPECT_NEAR(o->position().y, 6, 1e-4f);
    frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Enemies, ATouchedFlierKillsOnceWithoutTheHitSoundAndIsGoneThatFrameLeavingItsEffect) {
    GameObject* o = place("templates/enemies/flyer.json", {6, 1.4f, 0}, Quat::euler(0, -90, 0));
    o->getComponent<SimpleFlyingEnemy>()->speed = 0;
    Ref<GameObject> ref = o;
    settleAndPlay();
    PlayerController& p = player();
    Vec3 lastSeen{};
    for (int i = 0; i < 120 && !p.isDead; ++i) {
        lastSeen = o->position();
        frames(1);
    }
    ASSERT_TRUE(p.isDead);
    EXPECT_FALSE(ref);  // removed at the end of the frame of the touch
    EXPECT_EQ(oneShots("sounds/die.wav"), 1);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 0);
    EXPECT_EQ(oneShots("sounds/burst.wav"), 1);
    EXPECT_EQ(manager().gameState, GameState::GameOver);
    GameObject* burst = world.find("Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(approxEqual(burst->position(), lastSeen));
    EXPECT_EQ(burst->rotation(), Quat::identity());
    frames(60);
    EXPECT_EQ(world.find("Burst"), nullptr);  // the effect removes itself
    EXPECT_EQ(oneShots("sounds/die.wav"), 1);
}

}  // namespace

// Landing on one that cannot be stomped, or running into either kind, kills the character once, with
// the hit sound, and leaves the enemy walking.
struct DeadlyWalker {
    const char* kind;
    bool landOnIt;
};
void PrintTo(const DeadlyWalker& c, std::ostream* os) { *os << c.kind << (c.landOnIt ? " landed on" : " run into"); }

class EnemyKillsTheCharacter : public PlayerFixture, public ::testing::WithParamInterface<DeadlyWalker> {
protected:
    EnemyKillsTheCharacter() : PlayerFixture("objects/fixtures/enemies") {}
};

TEST_P(EnemyKillsTheCharacter, Once) {
    const DeadlyWalker c = GetParam();
    auto* e = place(std::string("templates/enemies/") + c.kind + ".json", {8, 0, 0})->getComponent<SimpleEnemy>();
    settleAndPlay();
    PlayerController& p = player();
    if (c.landOnIt) {
        for (int i = 0; i < 240 && p.position().x < e->position().x - 3.2f; ++i) frames(1);
        p.Jump(-1);
    }
    for (int i = 0; i < 180 && !p.isDead; ++i) frames(1);
    ASSERT_TRUE(p.isDead);
    if (c.landOnIt) {
        EXPECT_GT(p.position().y, 1.0f);  // on top of it, not against its side
    }
    frames(120);
    EXPECT_EQ(oneShots("sounds/hit.wav"), 1);
    EXPECT_EQ(oneShots("sounds/die.wav"), 1);
    EXPECT_EQ(manager().gameState, GameState::GameOver);
    EXPECT_FALSE(e->isDead);
    EXPECT_EQ(oneShots("sounds/squash.wav"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyKillsTheCharacter,
                         ::testing::Values(DeadlyWalker{"spiker", true}, DeadlyWalker{"spiker", false},
                                           DeadlyWalker{"walker", false}));

}  // namespace leaprun::test
