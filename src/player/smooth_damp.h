#pragma once
// Critically damped smoothing toward a target: the value approaches the target without overshoot and
// the rate carries between calls, so a changing target is followed without jerks.
#include <algorithm>

namespace leaprun {

// `rate` is the state carried between frames; smoothTime is roughly the time to close most of the gap.
// A frame time of 0 leaves the value where it is and the rate finite.
inline float SmoothDamp(float current, float target, float& rate, float smoothTime, float deltaTime) {
    smoothTime = std::max(smoothTime, 0.0001f);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A cheap stand-in for e^-x, accurate enough over the range a frame produces.
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float gap = current - target;
    float tmp = (rate + omega * gap) * deltaTime;
    rate = (rate - omega * tmp) * k;
    float result = target + (gap + tmp) * k;
    // Never pass the target: land on it and stop.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        rate = 0;
    }
    return result;
}

}  // namespace leaprun
