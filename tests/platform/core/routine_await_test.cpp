/*
 * Checks routines that wait for other routines, which they can do in two ways. Awaiting a Task
 * makes it a child: it belongs to the owner of the awaiting routine and is stopped along with it.
 * Awaiting a RoutineHandle only waits for a routine started on its own, and stopping the waiter
 * leaves that one running. The fixture runs one frame during setup, so tests start their routines
 * in frame 1 and the "what@frame" notes count from there. Destructors of locals inside the
 * coroutines show when and in what order their frames are released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "support/debug_assert.h"

using namespace leaprun;

namespace {

// Counts a coroutine frame's release, touching the counter it was given as any local holding a
// reference into another frame would.
struct ReleaseGuard {
    int* released;
    ~ReleaseGuard() { ++*released; }
};

// A patrol made of legs, each a child routine: go to a point, wait, turn.
class Patroller : public Component {
public:
    std::vector<std::string> notes;  // "what@frame"
    float x = 0;
    RoutineHandle handle, other;
    int released = 0;
    int legsSeenReleased = -1;  // by the outermost frame as it went

    void note(const std::string& what) { notes.push_back(what + "@" + std::to_string(time().frameCount)); }

    // Moves before it waits, so the first step falls in the frame that starts the routine. From 0
    // to 2, x is 1 in frame 1 and 2 in frame 2, and the loop finds the target reached in frame 3.
    Task goTo(float target) {
        while (x < target) {
            x += 1;
            co_await nextFrame();
        }
        note("arrived");
    }
    Task turn() {
        note("turned");
        // This keyword is what makes the function a coroutine, as there is no co_await in it.
        co_return;  // a child that never waits
    }
    Task patrol() {
        co_await goTo(2);
        note("waiting");
        co_await nextFrame();
        co_await turn();
        note("turned back");
    }
    // Three deep, every frame counted; the innermost holds a reference into the outermost's frame.
    Task leg(int depth, int& legsReleased) {
        // As a local it lives in the coroutine frame across each suspension, so it is destroyed
        // when a stopped routine's frame is released.
        ReleaseGuard guard{&legsReleased};
        // leg(2) awaits leg(1), which awaits leg(0). Only the innermost reaches the endless loop,
        // so the other two stay suspended here until they are stopped.
        if (depth > 0) co_await leg(depth - 1, legsReleased);
        for (;;) co_await nextFrame();
    }
    struct Witness {
        Patroller* self;
        const int* legsReleased;
        // Runs as the outermost frame is released and keeps the leg count of that moment. If a leg
        // were still alive, the stored value would be below 3.
        ~Witness() {
            ++self->released;
            self->legsSeenReleased = *legsReleased;
        }
    };
    Task outer() {
        // Must be declared before witness: locals are destroyed in reverse order, and the witness
        // reads this counter in its destructor.
        int legsReleased = 0;
        Witness witness{this, &legsReleased};
        co_await leg(2, legsReleased);
    }
    Task awaitOther() {
        note("waits");
        co_await other;
        note("other ended");
    }
    Task awaitSelf() {
        // startRoutine runs the body up to its first wait before returning, so handle is not yet
        // assigned. Waiting one frame lets the caller store it.
        co_await nextFrame();
        co_await handle;
    }
};

// Whose routine a child is does not depend on whose member function it is.
class Walker : public Component {
public:
    int steps = 0;
    Task walk() {
        for (;;) {
            ++steps;
            co_await nextFrame();
        }
    }
};

class Lead : public Component {
public:
    Walker* walker = nullptr;
    Task follow() { co_await walker->walk(); }
    Task briefly(int frames) {
        for (int i = 0; i < frames; ++i) co_await nextFrame();
    }
};

struct AwaitFixture : ::testing::Test {
    World world;
    Patroller* p = nullptr;
    void SetUp() override {
        world.setFixedFrameTime(1.0f / 60);
        p = world.createObject("P")->addComponent<Patroller>();
        world.frame(0);  // frame 1
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(0);
    }
};

TEST_F(AwaitFixture, AParentGoesOnInTheFrameItsChildEnds) {
    p->startRoutine(p->patrol());
    EXPECT_EQ(p->x, 1) << "the child ran at once up to its first wait";
    run(5);
    // Frame 2 moves to 2; frame 3 finds it there. A child that never waits does not cost a frame.
    EXPECT_EQ(p->notes, (std::vector<std::string>{"arrived@3", "waiting@3", "turned@4", "turned back@4"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(AwaitFixture, StoppingAParentStopsItsChildrenAndReleasesTheirFramesFirst) {
    p->handle = p->startRoutine(p->outer());
    run(2);
    // The outer routine and its three legs count as one routine each.
    EXPECT_EQ(world.routineCount(), 4u);
    p->stopRoutine(p->handle);
    run(1);
    EXPECT_EQ(world.routineCount(), 0u);
    EXPECT_EQ(p->released, 1);
    EXPECT_EQ(p->legsSeenReleased, 3) << "every leg went before the frame holding what they touch";
}

TEST_F(AwaitFixture, AChildBelongsToItsParentsOwnerAndGoesWithItsDeactivation) {
    Walker* walker = world.createObject("Walker")->addComponent<Walker>();
    Lead* lead = world.createObject("Lead")->addComponent<Lead>();
    lead->walker = walker;
    lead->startRoutine(lead->follow());
    walker->gameObject()->setActive(false);
    run(3);
    // One step when the routine starts, then one in each of the three frames.
    EXPECT_EQ(walker->steps, 4) << "the walker's object going does not stop the lead's routine";
    lead->gameObject()->setActive(false);
    run(3);
    EXPECT_EQ(walker->steps, 4);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(AwaitFixture, AStartedRoutineIsAwaitedByItsHandleUntilItEndsOrIsStopped) {
    Lead* lead = world.createObject("Lead")->addComponent<Lead>();
    // Started in frame 1, it waits twice and ends in frame 3, which is when the waiter goes on as
    // well.
    p->other = lead->startRoutine(lead->briefly(2));
    p->handle = p->startRoutine(p->awaitOther());
    run(3);
    EXPECT_EQ(p->notes, (std::vector<std::string>{"waits@1", "other ended@3"}));

    p->notes.clear();
    p->startRoutine(p->awaitOther());
    EXPECT_EQ(p->notes, (std::vector<std::string>{"waits@4", "other ended@4"})) << "an ended one: on at once";

    p->notes.clear();
    p->other = lead->startRoutine(lead->briefly(100));
    p->handle = p->startRoutine(p->awaitOther());
    // The first waiter is stopped in frame 4 after noting "waits@4". It never notes the end, so
    // the single "other ended" below comes from the second waiter, started in frame 5.
    p->stopRoutine(p->handle);
    run(1);
    EXPECT_EQ(world.routineCount(), 1u) << "stopping the waiter leaves the awaited one running";
    p->handle = p->startRoutine(p->awaitOther());
    lead->stopRoutine(p->other);
    run(1);
    EXPECT_EQ(p->notes, (std::vector<std::string>{"waits@4", "waits@5", "other ended@6"}))
        << "a stopped one ends the wait too";
}

TEST(RoutineAwaitDeathTest, ARoutineAwaitingItselfStopsADebugBuild) {
    // The routine passes its one-frame wait and awaits its own handle inside world.frame. Such a
    // wait could never end, since the routine would have to finish first.
    LEAPRUN_EXPECT_ASSERT(
        {
            World world;
            world.setFixedFrameTime(1.0f / 60);
            Patroller* p = world.createObject("P")->addComponent<Patroller>();
            p->handle = p->startRoutine(p->awaitSelf());
            world.frame(0);
        },
        "a routine awaits itself");
}

}  // namespace

LEAPRUN_COMPONENT(Patroller);
LEAPRUN_COMPONENT(Walker);
LEAPRUN_COMPONENT(Lead);
