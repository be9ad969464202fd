#pragma once
// Plays an animator controller on its object: named parameters that game code sets every frame, the
// state machine they drive, the clip poses of the current state (cross-faded on a transition), root
// motion while `applyRootMotion` is on, and clip events that call behaviour methods by name. The
// animation system advances every live animator once a frame, after routines, on game time, or on real
// time with `realTime` (a pause panel's animation playing while the world holds still).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"

namespace leaprun {

class Animator;

// What the dump and trace show of an animator as it plays, read from it when shown: the state playing,
// or every parameter by name. Content cannot set it, and a copy shows its own animator.
struct AnimatorReadout {
    enum class Shows { State, Parameters };
    const Animator* animator = nullptr;
    Shows shows = Shows::State;
};

template <>
struct FieldTraits<AnimatorReadout> : RuntimeOnlyTraits<AnimatorReadout> {
    static std::string_view name() { return "animator readout"; }
    static void dump(const AnimatorReadout& r, Json& out);
    static void copy(AnimatorReadout&, const AnimatorReadout&, const CopyMap&) {}
};

class Animator final : public Component {
public:
    Asset<AnimatorController> controller;
    // Designer default and run-time switch: on, the current clip's root motion moves the object (through
    // its capsule mover when it has one); off, root motion is dropped.
    bool applyRootMotion = false;
    bool realTime = false;  // true: advances while the time scale is 0, at the wall clock's pace

    template <class V>
    void visit(V& v) {
        v("controller", controller);
        v("applyRootMotion", applyRootMotion);
        v("realTime", realTime);
        v.runtime("state", shownState_);
        v.runtime("parameters", shownParameters_);
    }

    // Parameters. Setting a name the controller lacks, or of another type, is refused with a log line
    // (once per mistake); reading one gives false / 0.
    void setBool(std::string_view name, bool value);
    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getBool(std::string_view name) const;
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // The state playing (the destination during a cross-fade); empty without a controller.
    std::string currentStateName() const;
    bool isInState(std::string_view name) const;
    // Time in the current state over its clip's duration; passes 1 as a looping state repeats.
    float normalizedTime() const;
    bool isInTransition() const { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }
    // Jumps to a state at once (no cross-fade); refused with a log line for an unknown name.
    void play(std::string_view stateName);

    // One step of `deltaTime` seconds: state time, events, transitions, pose, root motion. Zero or
    // negative time changes nothing.
    void advance(float deltaTime);

    void onEnable() override;
    void onDisable() override;
    void onDestroyRequested() override;

private:
    friend struct FieldTraits<AnimatorReadout>;
    struct CurveTarget {
        Ref<GameObject> object;
        bool missing = false;
    };

    bool ready();
    bool bind();
    int parameterFor(std::string_view name, ParameterType type, const char* action) const;
    void refuse(const std::string& why) const;
    ParameterValue valueAt(int index) const;
    void enterState(int state, float fadeDuration);
    bool conditionsHold(const AnimatorTransition& t) const;
    const AnimatorTransition* chooseTransition() const;
    void fireEvents(const AnimationClip& clip, double from, double to, bool loop);
    void applyPose();
    void moveByRootMotion(Vec3 localDelta);

    AnimatorReadout shownState_{this, AnimatorReadout::Shows::State};
    AnimatorReadout shownParameters_{this, AnimatorReadout::Shows::Parameters};
    const AnimatorController* bound_ = nullptr;
    std::vector<ParameterValue> values_;
    std::vector<std::vector<CurveTarget>> targets_;  // per clip, per curve
    int state_ = 0;
    double stateTime_ = 0;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    // Local transforms of the animated objects when the cross-fade began, blended towards the new pose.
    struct Snapshot {
        Ref<GameObject> object;
        Vec3 position, scale;
        Quat rotation;
    };
    std::vector<Snapshot> fadeFrom_;
    uint64_t entries_ = 0;  // counts state entries, so a step notices an event that changed state
    mutable std::vector<std::string> refused_;  // refusals already logged
    bool warnedNoController_ = false;
};

}  // namespace leaprun
