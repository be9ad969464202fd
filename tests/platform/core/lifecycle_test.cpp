/*
 * Checks the order in which a world calls component hooks and the moment at which destroyed
 * objects go. Recorder components write "name.hook" lines into a Journal. A typical test builds
 * objects, clears the journal, runs world.frame(0) and compares the lines that frame added. The
 * Journal is declared before its World because locals are destroyed in reverse order and teardown
 * still writes to it. The destruction tests use Ref handles to look at objects after the frame
 * that freed them, and the last tests check the physics step count and the clocks.
 */
#include <gtest/gtest.h>

#include "support/recorder.h"

using namespace leaprun;
using namespace leaprun::test;

namespace {

// Lower orders run earlier, so this type goes ahead of a plain Recorder, whose registered order is
// 0, and LateFollower goes behind it.
struct EarlyMover : Recorder {
    static constexpr int kUpdateOrder = -200;
};
struct LateFollower : Recorder {
    static constexpr int kUpdateOrder = 100;
};

// Recorders are added after create on live objects, so journal what follows the setup only.
std::vector<std::string> only(const Journal& j, std::string_view suffix) {
    std::vector<std::string> out;
    // The size test must come first: for a line shorter than the suffix, the unsigned subtraction
    // would wrap round and compare would throw for a position past the end.
    for (const auto& l : j.lines)
        if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l);
    return out;
}

TEST(Lifecycle, ActiveObjectRunsCreateEnableThenStartBeforeFirstUpdate) {
    Journal j;  // outlives the world, whose teardown still journals
    World world;
    world.setFixedFrameTime(1.0f / 60);
    GameObject* a = world.createObject("A");
    record(a, j);
    // On an active object create and enable run as soon as the recorder is added, before any
    // frame. Start waits for the next frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.create", "A.enable"}));
    j.clear();
    // The fixed frame time decides the length of the frame, so the 0 passed here has no effect.
    world.frame(0);
    // 1/60 s holds no whole physics step yet
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.start", "A.update", "A.late"}));
}

TEST(Lifecycle, InactiveObjectDefersCreateToFirstActivation) {
    Journal j;  // outlives the world, whose teardown still journals
    World world;
    GameObject* parent = world.createObject("P");
    GameObject* child = world.createObject("C", parent);
    // Switching off the parent alone is enough to hold back the child's create. The child's own
    // flag stays on, so the parent's activation later reaches it too.
    parent->setActive(false);
    // The child gets its recorder first, so the P-before-C order expected below comes from the
    // hierarchy and not from the order in which the recorders were added.
    record(child, j);
    record(parent, j);
    EXPECT_TRUE(j.lines.empty());
    parent->setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"P.create", "P.enable", "C.create", "C.enable"}));
    j.clear();
    parent->setActive(false);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"P.disable", "C.disable"}));
    j.clear();
    // The second activation brings enable only, because create has already run for both objects.
    parent->setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"P.enable", "C.enable"}));
}

TEST(Lifecycle, ChildWithOwnFlagOffStaysInactiveWhenParentActivates) {
    Journal j;  // outlives the world, whose teardown still journals
    World world;
    GameObject* parent = world.createObject("P");
    GameObject* child = world.createObject("C", parent);
    child->setActive(false);
    parent->setActive(false);
    record(child, j);
    parent->setActive(true);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // Both flags are on only from here, so the create held back since the recorder was added runs
    // now, without waiting for a frame.
    child->setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"C.create", "C.enable"}));
}

// Destruction is deferred to the end of the frame; until then the object stays readable, but the frame
// loop gives it no more hooks, and at the end its disable and destroy run, children with it.
struct DestroyCase {
    // Becomes the last part of the generated test name, so it must be unique within the suite and
    // fit in an identifier.
    const char* name;
    bool destroyParent;      // destroy the parent rather than the child
    bool fromUpdateOfOther;  // requested by another behaviour's update, which runs first
};

class DestroyTable : public ::testing::TestWithParam<DestroyCase> {};

class Destroyer : public Component {
public:
    GameObject* target = nullptr;
    void onUpdate() override {
        if (target) world().destroy(target);
        // One request is enough. The target is freed at the end of this frame, so keeping the
        // pointer would hand a stale address to destroy in the next update.
        target = nullptr;
    }
};

TEST_P(DestroyTable, DeferredToEndOfFrame) {
    const DestroyCase& c = GetParam();
    Journal j;
    World world;
    world.setFixedFrameTime(1.0f / 60);
    // Created before P and C, so its update comes before theirs and the request is made before
    // either has had its own update that frame.
    auto* killer = world.createObject("K")->addComponent<Destroyer>();
    GameObject* parent = world.createObject("P");
    GameObject* child = world.createObject("C", parent);
    record(parent, j);
    record(child, j);
    // The raw pointers dangle once the frame has freed the objects, so the checks after it go
    // through handles, which then read empty.
    Ref<GameObject> parentRef = parent, childRef = child;
    // This frame uses up create, enable and start, so after the clear the journal holds only what
    // the frame with the destruction adds.
    world.frame(0);
    j.clear();
    GameObject* victim = c.destroyParent ? parent : child;
    if (c.fromUpdateOfOther) {
        killer->target = victim;
    } else {
        world.destroy(victim);
        // This holds in both cases: destroying the parent marks its child at once, not at the end
        // of the frame.
        EXPECT_TRUE(child->isDestroying());
        EXPECT_EQ(world.find("C"), child) << "still found until the end of the frame";
    }
    world.frame(0);
    std::vector<std::string> expected;
    // The victim has no update or late line, even when the request came during the updates of the
    // same frame. With the parent as victim, each object finishes its disable and destroy before
    // the next begins, unlike plain deactivation, which only runs the disables.
    if (!c.destroyParent) expected = {"P.update", "P.late", "C.disable", "C.destroy"};
    else expected = {"P.disable", "P.destroy", "C.disable", "C.destroy"};
    EXPECT_EQ(j.lines, expected) << c.name;
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(bool(parentRef), !c.destroyParent);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyTable,
                         ::testing::Values(DestroyCase{"child_before_frame", false, false},
                                           DestroyCase{"parent_before_frame", true, false},
                                           DestroyCase{"child_from_update", false, true},
                                           DestroyCase{"parent_from_update", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A destroy hook that changes the world while the frame's destruction is under way.
enum class HookAct { ReadsOtherDying, DestroysLiveObject, SpawnsChildUnderItself, MovesChildToLiveObject };

class ActingOnDestroy : public Component {
public:
    HookAct act = HookAct::ReadsOtherDying;
    GameObject* other = nullptr;  // the other dying object, or the live one
    std::string seen;
    // Runs while the frame's dying objects are being taken down. The case that moves a child takes
    // child(0), so the test must have given this object a child beforehand.
    void onDestroy() override {
        switch (act) {
            case HookAct::ReadsOtherDying: seen = other->name(); break;
            case HookAct::DestroysLiveObject: world().destroy(other); break;
            case HookAct::SpawnsChildUnderItself: world().createObject("Late", gameObject()); break;
            case HookAct::MovesChildToLiveObject: gameObject()->child(0)->setParent(other); break;
        }
    }
};

struct HookActCase {
    const char* name;
    HookAct act;
};

class DestroyHooks : public ::testing::TestWithParam<HookActCase> {};

TEST_P(DestroyHooks, LeaveNoDanglingObjectBehind) {
    World world;
    world.setFixedFrameTime(1.0f / 60);
    GameObject* dying = world.createObject("Dying");
    GameObject* child = world.createObject("Child", dying);
    GameObject* otherDying = world.createObject("Other");
    GameObject* live = world.createObject("Live");
    auto* hook = dying->addComponent<ActingOnDestroy>();
    hook->act = GetParam().act;
    // Only the reading case needs another dying object. The other cases use the live one: as the
    // thing to destroy, as the new parent, or not at all.
    hook->other = GetParam().act == HookAct::ReadsOtherDying ? otherDying : live;
    Ref<GameObject> childRef = child, liveRef = live;
    // The other object asks first, so it would be the first to go if objects were freed one by one.
    world.destroy(otherDying);
    world.destroy(dying);
    world.frame(0);
    EXPECT_FALSE(childRef) << "a child goes with its parent even when a hook moves it";
    // Dying and Other are gone in each case. Live is the one root left, unless the hook destroyed
    // it as well, which leaves 0.
    EXPECT_EQ(world.roots().size(), GetParam().act == HookAct::DestroysLiveObject ? 0u : 1u)
        << "destruction a hook asks for runs in the same frame";
    // The handle is empty in the case that destroys Live. Otherwise its child list must not still
    // hold the child that the hook moved there.
    if (liveRef) {
        EXPECT_TRUE(liveRef->children().empty());
    }
    // If only roots survive, the number of objects equals the number of roots. A child left over
    // from the spawning or moving case would make the count larger.
    size_t objects = 0;
    world.forEachObject(true, [&](GameObject*) { return ++objects, true; });
    EXPECT_EQ(objects, world.roots().size()) << "nothing made by a destroy hook outlives its parent";
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyHooks,
                         ::testing::Values(HookActCase{"reads_other_dying", HookAct::ReadsOtherDying},
                                           HookActCase{"destroys_live_object", HookAct::DestroysLiveObject},
                                           HookActCase{"spawns_child_under_itself", HookAct::SpawnsChildUnderItself},
                                           HookActCase{"moves_child_to_live_object", HookAct::MovesChildToLiveObject}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Lifecycle, UpdatesRunInCreationOrderAndNewObjectsWaitForNextFrame) {
    Journal j;  // outlives the world, whose teardown still journals
    World world;
    world.setFixedFrameTime(1.0f / 60);
    class Spawner : public Component {
    public:
        Journal* journal = nullptr;
        bool done = false;
        void onUpdate() override {
            journal->add("S.update");
            if (!done) {
                done = true;
                // Recording N in the middle of the updates also journals its create and enable, so
                // the first check filters for update lines instead of comparing the whole journal.
                record(world().createObject("N"), *journal);
            }
        }
    };
    GameObject* s = world.createObject("S");
    s->addComponent<Spawner>()->journal = &j;
    record(world.createObject("B"), j);
    world.frame(0);
    // N was made during this frame's updates and gets none of its own yet.
    EXPECT_EQ(only(j, "update"), (std::vector<std::string>{"S.update", "B.update"}));
    j.clear();
    world.frame(0);
    // N.start comes before S.update although S is older: pending starts run ahead of the frame's
    // updates. S has no late line because Spawner journals its update only.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"N.start", "S.update", "B.update", "N.update", "B.late", "N.late"}));
}

// Declared orders put a platform before its riders and a follower after them, whatever was made first.
TEST(Lifecycle, UpdateOrderOfTheTypeComesBeforeCreationOrder) {
    Journal j;  // outlives the world, whose teardown still journals
    World world;
    world.setFixedFrameTime(Time::kPhysicsStep);  // one physics step a frame
    // The creation order is mixed on purpose: Camera is made first but must run last (100), and
    // Platform is made third but must run first (-200). The two riders share order 0 and keep
    // their creation order.
    record<LateFollower>(world.createObject("Camera"), j, true);
    record(world.createObject("RiderA"), j, true);
    record<EarlyMover>(world.createObject("Platform"), j, true);
    record(world.createObject("RiderB"), j, true);
    world.frame(0);
    // One made during the frames keeps to its type's place, not the end of the list.
    record<EarlyMover>(world.createObject("Lift"), j, true);
    // Lift gets its start in this frame. The journal is cleared afterwards, so the frame compared
    // has one line per object for each hook.
    world.frame(0);
    j.clear();
    world.frame(0);
    const std::vector<std::string> order{"Platform", "Lift", "RiderA", "RiderB", "Camera"};
    for (const char* hook : {".step", ".update", ".late"}) {
        std::vector<std::string> expected;
        for (const std::string& name : order) expected.push_back(name + hook);
        EXPECT_EQ(only(j, hook), expected) << hook;
    }
    std::vector<std::string> listed;
    // The world's own list must agree with the order in which the hooks were seen to run.
    for (Component* c : world.updateOrder()) listed.push_back(c->gameObject()->name());
    EXPECT_EQ(listed, order);
    EXPECT_EQ(ComponentRegistry::of<EarlyMover>().updateOrder, -200);
    EXPECT_EQ(ComponentRegistry::of<Recorder>().updateOrder, 0);
}

TEST(Lifecycle, SwitchedOffBehaviourGetsNoUpdatesAndDisableRuns) {
    Journal j;  // outlives the world, whose teardown still journals
    World world;
    world.setFixedFrameTime(1.0f / 60);
    Recorder* r = record(world.createObject("A"), j);
    world.frame(0);
    j.clear();
    r->setEnabled(false);
    world.frame(0);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.disable"}));
    j.clear();
    r->setEnabled(true);
    world.frame(0);
    // No start line appears: it ran in the first frame and does not run again when the behaviour
    // is switched back on.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.enable", "A.update", "A.late"}));
}

TEST(Lifecycle, RefReadsEmptyAfterDestructionNotBefore) {
    World world;
    world.setFixedFrameTime(1.0f / 60);
    GameObject* a = world.createObject("A");
    Ref<GameObject> ref = a;
    world.destroy(a);
    EXPECT_EQ(ref.get(), a);
    world.frame(0);
    EXPECT_FALSE(ref);
    GameObject* b = world.createObject("B");  // may reuse the slot
    EXPECT_FALSE(ref) << "a reused slot must not revive an old handle";
    EXPECT_NE(ref.get(), b);
}

TEST(Lifecycle, PhysicsStepsAccumulateAndCapAtEight) {
    Journal j;  // outlives the world, whose teardown still journals
    World world;
    record(world.createObject("A"), j, true);
    world.setFixedFrameTime(0.05f);  // 2.5 steps a frame
    // At 0.02 s a step, the first 0.05 s frame runs 2 steps and carries half a step over. The
    // second then has 3 whole steps, giving 5 in all.
    world.frame(0);
    world.frame(0);
    EXPECT_EQ(only(j, "step").size(), 5u);
    j.clear();
    World slow;
    record(slow.createObject("B"), j, true);
    slow.setFixedFrameTime(1.0f / 3);  // 16.7 steps worth, capped
    slow.frame(0);
    EXPECT_EQ(only(j, "step").size(), 8u);
    // Of about 16.7 steps, 8 run and the other 8.7 are thrown away. Were they kept, the following
    // frames would have to work them off.
    EXPECT_FLOAT_EQ(slow.time().physicsAlpha, 0.0f) << "past the cap the rest is dropped";
}

TEST(Lifecycle, FrameTimeClampedAndScaled) {
    World world;
    world.setTimeScale(0.5f);
    // The 2 s frame is cut to 1/3 s and then scaled by 0.5 to 1/6 s, while the real-time values
    // keep the full 2 s.
    world.frame(2.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 3);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 1.0f / 6);
    EXPECT_DOUBLE_EQ(world.time().realTime, 2.0);
    EXPECT_DOUBLE_EQ(world.time().realDeltaTime, 2.0) << "the change in real time is not capped";
    World fixed;
    fixed.setFixedFrameTime(0.1f);
    fixed.setTimeScale(0);
    // The fixed 0.1 s replaces the 5 s passed in. Time scale 0 stops game time, but real time
    // still moves on by 0.1 s.
    fixed.frame(5.0f);
    EXPECT_FLOAT_EQ(fixed.time().deltaTime, 0);
    // The double nearest to 0.1f is not the one nearest to 0.1, so the comparison needs a small
    // tolerance.
    EXPECT_NEAR(fixed.time().realTime, 0.1, 1e-7) << "deterministic real time follows the fixed frame time";
    EXPECT_NEAR(fixed.time().realDeltaTime, 0.1, 1e-7);
}

}  // namespace
LEAPRUN_COMPONENT(Destroyer);
LEAPRUN_COMPONENT(ActingOnDestroy);
