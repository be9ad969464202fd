#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

using namespace leaprun;

namespace {

std::vector<std::string> calls;

// A registered system: every world is made with one.
class CountingSystem final : public EngineSystem {
public:
    int steps = 0;
    void onPhysicsStep(World&, float) override { ++steps; }
};
LEAPRUN_SYSTEM(CountingSystem);

template <int N>
class LateSystem final : public EngineSystem {
public:
    void onPhysicsStep(World&, float) override { calls.push_back("late " + std::to_string(N)); }
};

// Adds systems from inside the frame loop's walk over the systems, as a trigger hook that makes the
// first object of a kind does.
class AddingSystem final : public EngineSystem {
public:
    void onPhysicsStep(World& world, float) override {
        calls.push_back("adding");
        world.systemOf<LateSystem<1>>();
        world.systemOf<LateSystem<2>>();
        world.systemOf<LateSystem<3>>();
    }
};

TEST(EngineSystems, RegisteredSystemsComeWithTheWorld) {
    World world;
    ASSERT_NE(world.system<CountingSystem>(), nullptr);
    world.setFixedFrameTime(0.02f);
    world.frame(0);
    EXPECT_EQ(world.system<CountingSystem>()->steps, 1);
}

TEST(EngineSystems, ASystemAddedDuringAFrameJoinsTheLoopFromTheNextFrame) {
    calls.clear();
    World world;
    world.setFixedFrameTime(0.02f);
    world.addSystem(std::make_unique<AddingSystem>());
    world.systemOf<LateSystem<0>>();  // a system after the one that adds, so the walk goes on past it
    world.frame(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"adding", "late 0"}));
    EXPECT_NE(world.system<LateSystem<3>>(), nullptr) << "found at once";
    calls.clear();
    world.frame(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"adding", "late 0", "late 1", "late 2", "late 3"}));
}

}  // namespace
