#pragma once
// An animator controller: the parameters, states, transitions and clips of a state machine, loaded
// from a content file (JSON with comments):
//   {
//     "parameters": [{"name": "speed", "type": "float", "default": 0},
//                    {"name": "isDead", "type": "bool"}, {"name": "work", "type": "trigger"}],
//     "states": [{"name": "Idle", "clip": "idle"},                       // the first is the default
//                {"name": "Run", "clip": "run", "speed": 1.2},
//                {"name": "Death", "clip": "death", "loop": false}],
//     "transitions": [
//       {"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "greater": 0.1}], "duration": 0.1},
//       {"from": "any", "to": "Death", "conditions": [{"parameter": "isDead", "equals": true}]},
//       {"from": "Land", "to": "Idle", "exitTime": 1.0}],
//     "clips": [{"name": "run", "duration": 0.6,
//                "curves": [{"path": "Body/LegL", "property": "localRotation",
//                            "keys": [[0, [30, 0, 0]], [0.3, [-30, 0, 0]], [0.6, [30, 0, 0]]]}],
//                "rootMotion": [[0, [0, 0, 0]], [0.6, [1.2, 0, 0]]],
//                "events": [{"time": 0.15, "method": "FootStep"}]}]
//   }
// Conditions: bool "equals"; float "greater" / "less"; int "equals" / "notEquals" / "greater" / "less";
// a trigger has no operator and is consumed by the transition it fires. Transitions from "any" state
// are tried first, in file order; the first that holds wins, and one leading to the state already
// playing keeps it (unless "canTransitionToSelf" restarts it). A transition with "exitTime"
// waits until the state's normalised time reaches it; "duration" (seconds) cross-fades the pose.
// States loop by default and play at speed 1. Rotation keys are Euler degrees or [x, y, z, w].
// Every name is checked at load: errors name the file, the JSON pointer and the nearest valid name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/assets.h"
#include "platform/core/field.h"

namespace leaprun {

enum class ParameterType { Bool, Float, Int, Trigger };

const char* parameterTypeName(ParameterType type);

struct ParameterValue {
    bool b = false;  // bools and triggers
    float f = 0;
    int i = 0;
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    ParameterValue defaultValue;
};

enum class ConditionOp { Equals, NotEquals, Greater, Less, Triggered };

struct TransitionCondition {
    int parameter = 0;
    ConditionOp op = ConditionOp::Triggered;
    ParameterValue threshold;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<TransitionCondition> conditions;
    std::optional<float> exitTime;  // normalised time of the state it leaves
    float duration = 0;             // cross-fade, seconds
    // A transition from any state does not restart the state it leads to unless this is set.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // -1: no clip (holds the pose)
    float speed = 1;
    bool loop = true;
};

class AnimatorController final : public AssetBase {
public:
    // Throws ContentError naming `fileName`.
    static std::shared_ptr<AnimatorController> fromJson(const Json& doc, const std::string& fileName);
    static std::shared_ptr<AnimatorController> fromText(const std::string& text, const std::string& fileName);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }

    int parameterIndex(std::string_view name) const;  // -1 when absent
    int stateIndex(std::string_view name) const;
    const AnimationClip* clipOf(const AnimatorState& state) const {
        return state.clip >= 0 ? &clips_[static_cast<size_t>(state.clip)] : nullptr;
    }

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimationClip> clips_;
};

}  // namespace leaprun
