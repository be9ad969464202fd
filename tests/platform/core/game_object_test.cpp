/*
 * Checks game objects inside a World: parent and child transforms, notice of changes, lookups by
 * name, path, tag and type, and components added or removed while frames run. Each test builds a
 * small tree, changes it step by step and reads it back, so later checks rest on the state left by
 * earlier ones. Float results are compared by squared distance. Removal of a component is
 * deferred, so its test has to run a frame before the component is gone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/recorder.h"

using namespace leaprun;
using namespace leaprun::test;

namespace {

// Two empty types, one derived from the other, to show that a lookup by the base type also finds
// the derived one.
class Marker : public Component {};
class Special : public Marker {};

TEST(Transform, ReparentKeepsWorldPoseAndChildrenFollowParents) {
    World world;
    GameObject* a = world.createObject("A");
    a->setPosition({10, 0, 0});
    a->setRotation(Quat::euler(0, 90, 0));  // forward becomes +x
    a->setLocalScale({2, 2, 2});
    GameObject* b = world.createObject("B");
    b->setPosition({12, 1, 0});
    b->setParent(a);
    EXPECT_TRUE(approxEqual(b->position(), {12, 1, 0})) << "world position kept";
    // b lies (2, 1, 0) from a. Undoing a's turn and its scale of 2 gives the local position (0,
    // 0.5, 1), hence 0.5 for y.
    EXPECT_NEAR(b->localPosition().y, 0.5f, 1e-6f) << "local space is scaled by the parent";
    a->setPosition({0, 0, 0});
    // a went back by 10 along x, and b went with it from 12 to 2.
    EXPECT_TRUE((b->position() - Vec3{2, 1, 0}).sqrLength() < 1e-8f);
    EXPECT_TRUE((a->forward() - Vec3{1, 0, 0}).sqrLength() < 1e-10f);
    b->setParent(nullptr);
    EXPECT_TRUE((b->position() - Vec3{2, 1, 0}).sqrLength() < 1e-8f);
    // Without a parent b is among the world's root objects again, after A at index 0.
    EXPECT_EQ(b->siblingIndex(), 1);
    EXPECT_EQ(a->childCount(), 0u);
    // As a root, b has its world position (2, 1, 0) as its local one. With false that local value
    // stays and the world position changes instead.
    b->setParent(a, false);
    EXPECT_TRUE((b->localPosition() - Vec3{2, 1, 0}).sqrLength() < 1e-8f) << "local pose kept when asked";
    // In a debug build the statement runs in a child process that has to die with this message. In
    // a release build it simply runs here. The check below covers the second case, where the call
    // has to leave a where it was.
    EXPECT_DEBUG_DEATH(a->setParent(b), "refused to parent A under its own descendant");
    EXPECT_EQ(a->parent(), nullptr) << "an object cannot go under its own descendant";
}

// Counts the changes of its object it is told of while it watches.
class Watcher : public Component {
public:
    // Reset by the test before each case, so a count belongs to one change.
    int told = 0;
    void onObjectChanged() override { ++told; }
};

TEST(Transform, WatchersHearOfTheirObjectsMovesAncestorsMovesAndLayerOnly) {
    World world;
    GameObject* root = world.createObject("Root");
    GameObject* mid = world.createObject("Mid", root);
    GameObject* leaf = world.createObject("Leaf", mid);
    GameObject* other = world.createObject("Other");
    Watcher* w = leaf->addComponent<Watcher>();
    leaf->watchChanges(w);
    leaf->watchChanges(w);  // once is enough
    struct Case {
        const char* what;
        std::function<void()> change;
        bool told;  // at least once: watchers note a change and catch up later
    } cases[] = {
        {"own move", [&] { leaf->setPosition({1, 0, 0}); }, true},
        {"parent's turn", [&] { mid->setRotation(Quat::euler(0, 0, 30)); }, true},
        {"root's scale", [&] { root->setLocalScale({2, 2, 2}); }, true},
        {"layer", [&] { leaf->setLayer(4); }, true},
        {"the same layer again", [&] { leaf->setLayer(4); }, false},
        {"a parent's layer", [&] { mid->setLayer(5); }, false},
        {"an unrelated object", [&] { other->setPosition({5, 5, 5}); }, false},
        {"moved under another parent", [&] { mid->setParent(other); }, true},
        {"the new parent's move", [&] { other->translate({0, 1, 0}); }, true},
        {"the old root's move", [&] { root->translate({0, 1, 0}); }, false},
    };
    // The order of the cases matters: "the same layer again" needs the layer set just before it,
    // and the last two need leaf's branch to have moved from root to other.
    for (const Case& c : cases) {
        w->told = 0;
        c.change();
        EXPECT_EQ(w->told > 0, c.told) << c.what;
    }
    leaf->unwatchChanges(w);
    // No reset is needed first, because the last case expects silence and leaves the count at 0. A
    // case added at the end that does notify would need one here.
    leaf->setPosition({9, 9, 9});
    EXPECT_EQ(w->told, 0);
}

TEST(Transform, EulerIsZThenXThenY) {
    // z first: (1,0,0) turns to (0,1,0); then x 90 takes it to (0,0,1); then y 90 to (1,0,0).
    Vec3 v = Quat::euler(90, 90, 90) * Vec3{1, 0, 0};
    EXPECT_TRUE((v - Vec3{1, 0, 0}).sqrLength() < 1e-10f) << v.x << " " << v.y << " " << v.z;
    // The angles stay well away from x = 90, where y and z turn about the same axis and can't be
    // told apart again.
    Vec3 e = Quat::euler(10, 20, 30).toEuler();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST(Lookups, FindActiveUnlessAskedForInactive) {
    World world;
    GameObject* root = world.createObject("Root");
    GameObject* hidden = world.createObject("Hidden", root);
    GameObject* deep = world.createObject("Deep", hidden);
    deep->setTag("Goal");
    deep->addComponent<Special>();
    root->addComponent<Marker>();
    // Deep stays active itself but counts as inactive through its parent, which the lookups below
    // depend on.
    hidden->setActive(false);
    EXPECT_EQ(world.find("Deep"), nullptr);
    EXPECT_EQ(world.find("Deep", true), deep);
    EXPECT_EQ(world.findWithTag("Goal"), nullptr);
    EXPECT_EQ(world.findPath("Root/Hidden/Deep"), nullptr);
    EXPECT_EQ(world.findPath("Root/Hidden/Deep", true), deep);
    EXPECT_EQ(root->find("Hidden/Deep"), deep) << "a child path finds inactive objects";
    EXPECT_EQ(world.findObjectsOfType<Marker>().size(), 1u);
    // Root's Marker and Deep's Special. Without the flag only the first counts.
    EXPECT_EQ(world.findObjectsOfType<Marker>(true).size(), 2u) << "subclasses count";
    EXPECT_EQ(root->getComponentInChildren<Special>(), nullptr);
    EXPECT_NE(root->getComponentInChildren<Special>(true), nullptr);
    // The search starts at the object itself, so Deep's own Special, being a Marker, wins over the
    // Marker on Root.
    EXPECT_EQ(deep->getComponentInParent<Marker>(true), deep->getComponent<Special>());
    hidden->setActive(true);
    EXPECT_EQ(world.findWithTag("Goal"), deep);
    EXPECT_EQ(deep->path(), "Root/Hidden/Deep");
}

TEST(Components, AddedAndRemovedAtRunTime) {
    // Declared before the world and so destroyed after it: lines recorded while the world goes
    // down still have a journal to land in.
    Journal j;
    World world;
    world.setFixedFrameTime(1.0f / 60);
    GameObject* o = world.createObject("O");
    Recorder* r = record(o, j);
    world.frame(0);
    // Drops what the first frame recorded, so that only the removal is left to compare.
    j.clear();
    o->removeComponent(r);
    EXPECT_TRUE(r->isRemoved());
    EXPECT_EQ(o->getComponent<Recorder>(), r) << "still readable until the end of the frame";
    world.frame(0);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"O.disable", "O.destroy"}));
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    Component* byName = o->addComponent("Recorder");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->type().name, "Recorder");
    // An unknown type name gives null, so callers that take the name from data have to check.
    EXPECT_EQ(o->addComponent("NoSuchThing"), nullptr);
}

}  // namespace

LEAPRUN_COMPONENT(Marker);
LEAPRUN_COMPONENT(Special);
