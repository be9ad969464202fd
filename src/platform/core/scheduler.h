#pragma once
// The world's routines and delayed calls. Routines resume in the routine step of the frame in the
// order they were started; delayed calls run on game time or real time, each in the order they were
// asked for. Game code
// reaches both through Component; the world owns one scheduler and drives it once a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/task.h"
#include "platform/core/time.h"

namespace leaprun {

class Component;
class GameObject;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The frame that waits entered from now on belong to.
    void beginFrame(uint64_t frame);

    // --- routines
    // Runs the routine at once up to its first wait.
    RoutineHandle start(Component* owner, Task task);
    // Stops the routine and the child it awaits, and that one's, down the chain.
    void stop(RoutineHandle handle);
    void stopAll(Component* owner);
    // Components flagged for freeing: their routines stop, forget them and release their frames now,
    // while what the frames hold is still there.
    void releaseRoutinesOfFreed();
    // Routines neither stopped nor finished.
    size_t routineCount() const;
    // The routine step of a frame: resumes every routine whose wait is over, then frees finished ones.
    void runRoutines(const Time& time);
    // A routine awaiting another (co_await a Task or a RoutineHandle); true when it suspends, false
    // when the other one is already over.
    bool awaitChild(Routine& parent, Task child);
    bool awaitRoutine(Routine& waiter, RoutineHandle target);

    // --- delayed calls
    // Calls `method` of `owner` `delay` seconds of `mode`'s clock from now, then every `repeat` (> 0).
    void invoke(Component* owner, std::string_view method, double delay, double repeat, TimeMode mode,
                const Time& time);
    void cancelInvoke(const Component* owner, std::string_view method);  // empty method: all
    bool isInvoking(const Component* owner, std::string_view method) const;
    void runDelayedCalls(const Time& time);

    // Releases every routine frame (the world's teardown).
    void clear();

private:
    Routine& add(Component* owner, uint32_t ownerEpoch, Task::Handle handle);
    Routine* find(uint64_t id) const;
    void resume(Routine& r);
    void wakeWaiters(Routine& r);
    bool waitsOn(const Routine& from, uint64_t id) const;
    void sweep();
    static bool isLive(const Routine& r);
    static void destroyFrames(std::vector<std::unique_ptr<Routine>>& dead);

    std::vector<std::unique_ptr<Routine>> routines_;
    uint64_t nextRoutineId_ = 1;
    struct DelayedCall {
        Ref<Component> owner;
        std::string method;
        double due = 0;
        double repeat = 0;
        TimeMode mode = TimeMode::Game;
        bool cancelled = false;
    };
    std::vector<DelayedCall> delayedCalls_;
};

}  // namespace leaprun
