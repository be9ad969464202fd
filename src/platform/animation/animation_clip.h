#pragma once
// One clip of an animator controller: curves that key the local position, rotation or scale of objects
// under the animator (by path; "" is the animator's own object), an optional root-motion curve and
// named events. Keys are interpolated linearly (rotations along the short arc); before the first key
// and after the last the curve holds the end value.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/message.h"

namespace leaprun {

enum class CurveProperty { LocalPosition, LocalRotation, LocalScale };

struct ClipCurve {
    std::string path;
    CurveProperty property = CurveProperty::LocalPosition;
    std::vector<float> times;     // ascending, within [0, duration]
    std::vector<Vec3> vectors;    // position and scale keys
    std::vector<Quat> rotations;  // rotation keys

    Vec3 sampleVector(float t) const;
    Quat sampleRotation(float t) const;
};

// A behaviour method called by name on the animator's object when the clip passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string method;
    MessageArg arg;
};

class AnimationClip {
public:
    std::string name;
    float duration = 1;  // seconds; always > 0
    std::vector<ClipCurve> curves;
    // Offsets of the object from where the clip started, in the object's own frame; empty when the
    // clip carries no root motion.
    std::vector<float> rootTimes;
    std::vector<Vec3> rootPositions;
    std::vector<AnimationEvent> events;  // by ascending time

    bool hasRootMotion() const { return !rootTimes.empty(); }
    Vec3 rootOffset(float t) const;
    // Root motion between two times of a state playing the clip (seconds since it entered, which run
    // past the duration); a looping clip counts every pass through its end.
    Vec3 rootDelta(double from, double to, bool loop) const;
    // The clip time of a state time.
    float clipTime(double stateTime, bool loop) const;
};

}  // namespace leaprun
