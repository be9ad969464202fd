#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace leaprun;

namespace {

// Counts the frames each kind of wait lasts, and records delayed calls.
class Waiter : public Component {
public:
    std::vector<uint64_t> marks;  // frame numbers at which the routine passed a point
    int calls = 0;
    RoutineHandle handle;

    static void messages(MessageTable<Waiter>& m) { m("Ping", &Waiter::Ping); }
    void Ping() {
        ++calls;
        marks.push_back(world().time().frameCount);
    }

    Task waitSeconds(double t) {
        marks.push_back(world().time().frameCount);
        co_await seconds(t);
        marks.push_back(world().time().frameCount);
    }
    Task waitReal(double t) {
        marks.push_back(world().time().frameCount);
        co_await realSeconds(t);
        marks.push_back(world().time().frameCount);
    }
    Task everyFrame() {
        for (;;) {
            marks.push_back(world().time().frameCount);
            co_await nextFrame();
        }
    }
    Task stopsItself() {
        marks.push_back(1);
        co_await nextFrame();
        stopRoutine(handle);
        co_await nextFrame();  // the frame is released after this suspension; it never resumes
        marks.push_back(2);
    }
    Task gated(bool* flag, bool whilstMode) {
        if (whilstMode) co_await whilst([flag] { return *flag; });
        else co_await until([flag] { return *flag; });
        marks.push_back(world().time().frameCount);
    }
};

struct Fixture : ::testing::Test {
    World world;
    Waiter* w = nullptr;
    void SetUp() override {
        world.setFixedFrameTime(1.0f / 60);
        w = world.createObject("W")->addComponent<Waiter>();
        world.frame(0);
    }
    // Frames between the start of the wait and its end.
    uint64_t lasted() const { return w->marks.size() == 2 ? w->marks[1] - w->marks[0] : 0; }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(0);
    }
};

TEST_F(Fixture, SecondsOfOneFrameTimeLastExactlyOneFrame) {
    w->startRoutine(w->waitSeconds(1.0 / 60));
    run(3);
    EXPECT_EQ(lasted(), 1u);
}

struct ScaleCase {
    float scale;
    uint64_t framesForOneSecond;  // 0: never within the run
};

class ScaledWaits : public Fixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledWaits, GameTimeWaitsAndDelayedCallsFollowTheTimeScaleRealTimeDoesNot) {
    const ScaleCase c = GetParam();
    world.setTimeScale(c.scale);
    world.frame(0);  // the new scale applies from this frame
    w->startRoutine(w->waitSeconds(1.0));
    run(700);
    if (c.framesForOneSecond == 0) {
        EXPECT_EQ(w->marks.size(), 1u) << "time scale 0 stops game-time waits";
    } else {
        EXPECT_EQ(lasted(), c.framesForOneSecond);
    }

    w->marks.clear();
    w->invoke("Ping", 1.0f);
    uint64_t asked = world.time().frameCount;
    run(700);
    if (c.framesForOneSecond == 0) EXPECT_EQ(w->calls, 0);
    else {
        ASSERT_EQ(w->calls, 1);
        EXPECT_EQ(w->marks[0] - asked, c.framesForOneSecond);
    }

    w->marks.clear();
    w->startRoutine(w->waitReal(1.0));
    run(70);
    EXPECT_EQ(lasted(), 60u) << "real-time waits ignore the time scale";

    w->marks.clear();
    w->invoke("Ping", 1.0f, TimeMode::Real);
    asked = world.time().frameCount;
    run(70);
    ASSERT_EQ(w->marks.size(), 1u);
    EXPECT_EQ(w->marks[0] - asked, 60u) << "real-time delayed calls ignore the time scale";
}

// A stall (the app in the background behind a host ad) is one long frame: a real-time wait or delayed
// call counts all of it, not the capped frame time that the world's own clocks advance by; a repeating
// one runs once for it, not once a frame until it has caught up.
TEST_F(Fixture, RealTimeWaitsAndCallsCountAWholeLongFrame) {
    world.setFixedFrameTime(0);
    w->startRoutine(w->waitReal(10.0));
    w->invokeRepeating("Ping", 10.0f, 1.0f, TimeMode::Real);
    world.frame(30.0f);
    EXPECT_EQ(w->marks.size(), 3u) << "one 30 s frame ends a 10 s wait and a 10 s delay";
    EXPECT_EQ(w->calls, 1);
    run(5);
    EXPECT_EQ(w->calls, 1) << "the periods the stall covered are not made up";
    world.frame(1.0f);
    EXPECT_EQ(w->calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWaits,
                         ::testing::Values(ScaleCase{1.0f, 60}, ScaleCase{0.5f, 120}, ScaleCase{0.1f, 600},
                                           ScaleCase{0.0f, 0}));

TEST_F(Fixture, UntilAndWhilstCheckFirstInTheFrameEntered) {
    bool open = true;
    w->startRoutine(w->gated(&open, false));
    EXPECT_EQ(w->marks.size(), 1u) << "a condition already met does not wait";
    w->marks.clear();
    bool busy = true;
    w->startRoutine(w->gated(&busy, true));
    run(3);
    EXPECT_TRUE(w->marks.empty());
    busy = false;
    run(1);
    EXPECT_EQ(w->marks.size(), 1u);
}

TEST_F(Fixture, StoppingOneAllFromInsideAndByDeactivation) {
    RoutineHandle a = w->startRoutine(w->everyFrame());
    w->startRoutine(w->everyFrame());
    run(2);
    EXPECT_EQ(w->marks.size(), 6u);
    w->stopRoutine(a);
    run(1);
    EXPECT_EQ(w->marks.size(), 7u);
    w->gameObject()->setActive(false);
    w->gameObject()->setActive(true);
    run(2);
    EXPECT_EQ(w->marks.size(), 7u) << "deactivation stops every routine";
    EXPECT_EQ(world.routineCount(), 0u);

    w->marks.clear();
    w->handle = w->startRoutine(w->stopsItself());
    run(3);
    EXPECT_EQ(w->marks, (std::vector<uint64_t>{1}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Fixture, DelayedCallsRunWhileInactiveButNotAfterCancelOrDestroy) {
    w->invoke("Ping", 0.1f);
    w->gameObject()->setActive(false);
    run(10);
    EXPECT_EQ(w->calls, 1) << "deactivation does not cancel delayed calls";
    w->gameObject()->setActive(true);
    w->invoke("Ping", 0.1f);
    EXPECT_TRUE(w->isInvoking("Ping"));
    w->cancelInvoke("Ping");
    run(10);
    EXPECT_EQ(w->calls, 1);
    w->invokeRepeating("Ping", 0.05f, 0.05f);
    run(13);
    EXPECT_EQ(w->calls, 5);
    world.destroy(w->gameObject());
    run(10);
    LogCapture log;
    Waiter* other = world.createObject("O")->addComponent<Waiter>();
    other->invoke("Pong", 1);
    EXPECT_TRUE(log.contains("Waiter has no method Pong to call later"));
}

// Removes a component in late update (after the routine step) and destroys another object in the same
// frame, so the end of the frame frees a routine's owner while the routine is still pending.
class LateRemover : public Component {
public:
    Component* victim = nullptr;
    GameObject* bystander = nullptr;
    void onLateUpdate() override {
        if (!victim) return;
        victim->gameObject()->removeComponent(victim);
        world().destroy(bystander);
        victim = nullptr;
    }
};

// Touches its routine's owner when the coroutine frame is released, as any local holding it would.
struct OwnerGuard {
    Waiter* owner;
    int* released;
    ~OwnerGuard() { *released += owner->calls + 1; }
};

Task guarded(Waiter* w, int* released) {
    OwnerGuard guard{w, released};
    for (;;) co_await nextFrame();
}

TEST_F(Fixture, ARoutineIsReleasedBeforeItsOwnerIsFreed) {
    int released = 0;
    GameObject* holder = w->gameObject();
    w->startRoutine(guarded(w, &released));
    auto* remover = world.createObject("R")->addComponent<LateRemover>();
    remover->victim = w;
    remover->bystander = world.createObject("B");
    run(1);
    EXPECT_EQ(released, 1) << "the routine's frame goes with its owner, at the end of the frame";
    EXPECT_TRUE(holder->components().empty());
    EXPECT_EQ(world.routineCount(), 0u);
    run(2);
    EXPECT_EQ(released, 1);
}

}  // namespace

LEAPRUN_COMPONENT(Waiter);
LEAPRUN_COMPONENT(LateRemover);
