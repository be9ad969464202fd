/*
 * Turns a time into a pose value or a root-motion step. The samplers share sampleKeys, which picks
 * two neighbouring keys and a fraction and lets the caller blend them; without keys they return a
 * default value. rootDelta samples the offset at both ends of a step, after clipTime has folded
 * state time into the clip.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace leaprun {

namespace {

// Index of the key at or before t and the fraction towards the next one.
template <class Sample>
auto sampleKeys(const std::vector<float>& times, float t, Sample sample) {
    if (t <= times.front()) return sample(0, 0, 0.0f);
    if (t >= times.back()) return sample(times.size() - 1, times.size() - 1, 0.0f);
    // The first key later than t, so of two keys at the same time the later one counts and the
    // curve jumps there.
    size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    size_t prev = next - 1;
    float span = times[next] - times[prev];
    float f = span > 0 ? (t - times[prev]) / span : 1.0f;
    return sample(prev, next, f);
}

}  // namespace

Vec3 ClipCurve::sampleVector(float t) const {
    if (times.empty()) return {};
    return sampleKeys(times, t, [&](size_t a, size_t b, float f) { return lerp(vectors[a], vectors[b], f); });
}

Quat ClipCurve::sampleRotation(float t) const {
    if (times.empty()) return {};
    return sampleKeys(times, t, [&](size_t a, size_t b, float f) { return Quat::slerp(rotations[a], rotations[b], f); });
}

Vec3 AnimationClip::rootOffset(float t) const {
    if (rootTimes.empty()) return {};
    return sampleKeys(rootTimes, t, [&](size_t a, size_t b, float f) { return lerp(rootPositions[a], rootPositions[b], f); });
}

float AnimationClip::clipTime(double stateTime, bool loop) const {
    if (stateTime <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(stateTime, duration));
    return static_cast<float>(std::fmod(stateTime, static_cast<double>(duration)));
}

Vec3 AnimationClip::rootDelta(double from, double to, bool loop) const {
    if (rootTimes.empty() || to <= from) return {};
    if (!loop) return rootOffset(clipTime(to, false)) - rootOffset(clipTime(from, false));
    const double d = duration;
    // With a 2 s clip, a step from 1.5 to 4.5 crosses the end twice: two full passes, plus the
    // offset at 0.5, minus the offset at 1.5.
    const double passes = std::floor(to / d) - std::floor(from / d);
    const Vec3 perPass = rootOffset(duration) - rootOffset(0);
    return perPass * static_cast<float>(passes) + rootOffset(clipTime(to, true)) - rootOffset(clipTime(from, true));
}

}  // namespace leaprun
