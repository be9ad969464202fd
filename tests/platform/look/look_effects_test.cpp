#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/look/beam_renderer.h"
#include "platform/look/particle_emitter.h"
#include "platform/look/trail_renderer.h"

namespace leaprun {
namespace {

class EffectsTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override { world.setFixedFrameTime(0.125f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.125f);
    }
};

TEST_F(EffectsTest, AnEmitterSpawnsAtItsRateLivesOutItsParticlesAndFreezesWithTime) {
    ParticleEmitter* jet = world.createObject("Jet")->addComponent<ParticleEmitter>();
    jet->rate = 16;
    jet->lifetime = 0.5f;
    jet->spread = 0;
    jet->speed = 2;
    frames(2);  // 0.25 s at 16 per second
    ASSERT_EQ(jet->particles().size(), 4u);
    // Spawned straight up; the first one has flown one step.
    EXPECT_NEAR(jet->particles().front().position.y, 0.25f, 1e-5f);
    EXPECT_NEAR(jet->particles().front().position.x, 0, 1e-5f);

    world.setTimeScale(0);
    frames(8);
    EXPECT_EQ(jet->particles().size(), 4u);
    world.setTimeScale(1);

    jet->setEmitting(false);
    frames(4);  // every particle outlives its half second
    EXPECT_TRUE(jet->particles().empty());
    jet->emit(3);
    EXPECT_EQ(jet->particles().size(), 3u);
    jet->maxParticles = 2;
    jet->emit(1);
    EXPECT_EQ(jet->particles().size(), 2u);
}

TEST_F(EffectsTest, ATrailFollowsItsObjectAndRunsOutWhenItStopsEmitting) {
    GameObject* o = world.createObject("Trail");
    TrailRenderer* trail = o->addComponent<TrailRenderer>();
    trail->time = 0.3f;
    for (int i = 0; i < 3; ++i) {
        o->setPosition({static_cast<float>(i), 0, 0});
        frames(1);
    }
    ASSERT_EQ(trail->points().size(), 3u);
    EXPECT_EQ(trail->points().front().position.x, 2.0f);
    frames(1);  // not moved: no new point, the oldest ages out
    EXPECT_EQ(trail->points().size(), 2u);
    trail->setEmitting(false);
    o->setPosition({5, 0, 0});
    frames(3);
    EXPECT_TRUE(trail->points().empty());
}

// Game-time effects hold still with the world at time scale 0 and run at its pace in slow motion;
// real-time ones (a pause panel's sparkle) run at the wall clock's.
TEST_F(EffectsTest, RealTimeEffectsAndTrailsIgnoreTheTimeScaleGameTimeOnesFollowIt) {
    struct Case {
        float scale;
        bool realTime;
        size_t particles;  // spawned at 16 a second over four frames of 1/8 s
        float oldestAge;   // of the trail's points, the first added three frames before the last; -1: none
    } cases[] = {
        {0.0f, false, 0, -1}, {0.0f, true, 8, 0.375f}, {0.5f, false, 4, 0.1875f}, {0.5f, true, 8, 0.375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.realTime ? ", real time" : ", game time"));
        world.setTimeScale(c.scale);
        GameObject* o = world.createObject("Effect");
        ParticleEmitter* jet = o->addComponent<ParticleEmitter>();
        jet->rate = 16;
        jet->lifetime = 10;
        jet->realTime = c.realTime;
        TrailRenderer* trail = o->addComponent<TrailRenderer>();
        trail->time = 10;
        trail->realTime = c.realTime;
        for (int i = 0; i < 4; ++i) {
            o->setPosition({static_cast<float>(i), 0, 0});
            frames(1);
        }
        EXPECT_EQ(jet->particles().size(), c.particles);
        if (c.oldestAge < 0) {
            EXPECT_TRUE(trail->points().empty());
        } else {
            ASSERT_EQ(trail->points().size(), 4u);
            EXPECT_NEAR(trail->points().back().age, c.oldestAge, 1e-5f);
        }
        world.destroy(o);
        frames(1);
    }
}

TEST(BeamRendererTest, PointsAreSetInOrderAndTheBeamShowsWithTwo) {
    World world;
    BeamRenderer* beam = world.createObject("Laser")->addComponent<BeamRenderer>();
    beam->setPoint(0, {0, 1, 0});
    EXPECT_FALSE(beam->isShown());
    beam->setPoint(1, {4, 1, 0});
    beam->setPoint(5, {9, 9, 9});  // not the next one: ignored
    EXPECT_EQ(beam->points.size(), 2u);
    EXPECT_TRUE(beam->isShown());
    beam->visible = false;
    EXPECT_FALSE(beam->isShown());
}

}  // namespace
}  // namespace leaprun
