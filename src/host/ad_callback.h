#pragma once
// How callers of the ad manager receive results: a rewarded-video callback interface, and callbacks
// with an identity, so that the timer table can tell a callback that is already pending.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/object.h"

namespace leaprun {

// Results of a rewarded video, each with the index the caller gave to showVideo.
class ADCallback {
public:
    virtual ~ADCallback() = default;
    virtual void onVideoComplete(int i) = 0;
    virtual void onVideoFailed(int i) = 0;
    virtual void onVideoClose(int i) = 0;
    virtual void onVideoShow(int i) = 0;
};

// A callback without arguments. Copies are the same callback (they compare equal); an empty one does
// nothing when run.
class Action {
public:
    Action() = default;
    Action(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<void, F&> && !std::is_same_v<std::decay_t<F>, Action>>>
    Action(F f) : fn_(std::make_shared<const std::function<void()>>(std::move(f))) {}  // NOLINT: implicit by design

    explicit operator bool() const { return fn_ != nullptr; }
    void operator()() const {
        if (fn_) (*fn_)();
    }
    bool operator==(const Action& other) const { return fn_ == other.fn_; }

private:
    std::shared_ptr<const std::function<void()>> fn_;
};

// A callback that reaches its target through a Ref and does nothing once the target is gone: what a
// scene object hands to the scene-surviving ad manager.
template <class T, class F>
Action whileAlive(T* target, F f) {
    Ref<T> ref(target);
    return Action([ref, f]() {
        if (T* t = ref.get()) f(*t);
    });
}

using TextCallback = std::function<void(const std::string&)>;

}  // namespace leaprun
