/*
 * Runs a table of wrong calls into the engine and checks how each is refused. EXPECT_DEBUG_DEATH
 * behaves differently per build: in a debug build the call runs in a child process that must die
 * with the given message, while in a release build it runs in the test's own process. The checks
 * after it therefore matter most in release, where they show that the refused call changed
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/world.h"

using namespace leaprun;

namespace {

// Switches scenes from inside its own update, when the scene's objects (itself included) are in use.
class SwitchesNow : public Component {
public:
    void onUpdate() override { world().loadSceneNow("Elsewhere"); }
};

// An empty type is enough, since the case that uses it is about adding two systems of one type.
class OneSystem final : public EngineSystem {};
class Marker final : public Component {};

// Mistakes of the calling code at the engine's edge: a debug build stops at each with a message that
// names it, a release build logs it and leaves the world as it was.
struct WrongCall {
    const char* name;
    // Receives the world and the two objects prepared by the test, so a case needs no captures or
    // setup of its own.
    std::function<void(World&, GameObject* live, GameObject* prototype)> call;
    // Matched as a regular expression against the error output, which is why the parentheses in
    // the loadSceneNow case are escaped.
    const char* message;
};

class WrongCalls : public ::testing::TestWithParam<WrongCall> {};

TEST_P(WrongCalls, StopADebugBuildAndChangeNothingInRelease) {
    World world;
    world.setFixedFrameTime(1.0f / 60);
    GameObject* live = world.createObject("Live");
    GameObject* child = world.createObject("Child", live);
    live->setPosition({1, 2, 3});
    GameObject* prototype = world.createPrototype("Template");
    // The first system of this type is accepted. The case that adds another relies on it being
    // here already.
    world.addSystem(std::make_unique<OneSystem>());
    EXPECT_DEBUG_DEATH(GetParam().call(world, live, prototype), GetParam().message);
    // Destruction waits for the end of a frame, so a destroy accepted by mistake would only show
    // in the checks after this one.
    world.frame(0);
    // A copy made in spite of the refusal would appear here as a second root. The prototype itself
    // is not listed among the roots.
    EXPECT_EQ(world.roots(), std::vector<GameObject*>{live});
    EXPECT_EQ(live->position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(child->parent(), live);
    EXPECT_FALSE(prototype->isDestroying());
    EXPECT_EQ(world.timeScale(), 1.0f);
}

const float kNan = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongCalls,
    ::testing::Values(
        WrongCall{"destroy_nothing", [](World& w, GameObject*, GameObject*) { w.destroy(static_cast<GameObject*>(nullptr)); },
                  "destroy: no object"},
        WrongCall{"destroy_a_template", [](World& w, GameObject*, GameObject* p) { w.destroy(p); },
                  "refused to destroy Template: it is a template"},
        WrongCall{"remove_a_component_of_another_object",
                  [](World&, GameObject* live, GameObject* p) { live->removeComponent(p->addComponent<Marker>()); },
                  "the component is not on Live"},
        WrongCall{"place_at_nan", [](World&, GameObject* live, GameObject*) { live->setPosition({kNan, 0, 0}); },
                  "refused a non-finite position for Live"},
        WrongCall{"copy_to_nan",
                  [](World& w, GameObject*, GameObject* p) { w.instantiate(p, {0, kNan, 0}, Quat::identity()); },
                  "non-finite position or rotation"},
        WrongCall{"copy_nothing", [](World& w, GameObject*, GameObject*) { w.instantiate(nullptr); },
                  "instantiate: no original"},
        WrongCall{"negative_time_scale", [](World& w, GameObject*, GameObject*) { w.setTimeScale(-1); },
                  "refused time scale -1"},
        WrongCall{"switch_scenes_inside_a_frame",
                  [](World& w, GameObject* live, GameObject*) {
                      // Adding the component is legal. The mistake happens when the frame below
                      // runs its update, which asks for the scene switch while the frame is still
                      // under way.
                      live->addComponent<SwitchesNow>();
                      w.frame(0);
                  },
                  "loadSceneNow\\(Elsewhere\\) inside a frame"},
        WrongCall{"routine_without_owner", [](World& w, GameObject*, GameObject*) { w.startRoutine(nullptr, Task()); },
                  "startRoutine: no owner"},
        WrongCall{"second_system_of_a_type",
                  [](World& w, GameObject*, GameObject*) { w.addSystem(std::make_unique<OneSystem>()); },
                  "a second system of type"}),
    [](const auto& param) { return std::string(param.param.name); });

#ifndef NDEBUG
// A release build has no graceful way out of following an empty handle; a debug build names the mistake.
TEST(WrongCallsInDebug, FollowingAnEmptyRefIsNamed) {
    // A Ref that was never assigned counts as empty, just like one whose object has been
    // destroyed, and following it gives the same message.
    Ref<GameObject> empty;
    EXPECT_DEATH((void)empty->name(), "followed a Ref whose object is gone");
}
#endif

}  // namespace
