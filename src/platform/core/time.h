#pragma once
// Frame time as the frame loop sets it. Scaled times stop at time scale 0; real and unscaled times do
// not. In deterministic mode real time also advances by the fixed frame time, so real-time timers are
// reproducible.
#include <cstdint>

namespace leaprun {

// Game-time comparisons of summed float frame times allow this much rounding.
inline constexpr double kTimeEpsilon = 1e-6;

// The clock a timer, a wait or an effect runs on. Game time stops with the time scale (the world held
// still at 0 by a pause or a popup); real time is the wall clock, uncapped, so a frame stalled behind a
// host ad counts whole, and it is what menus that move during a pause run on.
enum class TimeMode { Game, Real };

struct Time {
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    static constexpr float kPhysicsStep = 0.02f;
    static constexpr int kMaxPhysicsSteps = 8;

    float timeScale = 1.0f;
    float deltaTime = 0;          // scaled; the physics step while physics-step hooks run
    float unscaledDeltaTime = 0;  // capped at kMaxFrameTime, so one long frame cannot leap the world ahead
    // The change in real time over the frame, uncapped (the fixed frame time in deterministic mode):
    // what timers on the wall clock count down by, so that they keep pace after a stall.
    double realDeltaTime = 0;
    float fixedDeltaTime = kPhysicsStep;
    double time = 0;              // game time: sum of scaled frame times
    double unscaledTime = 0;
    double realTime = 0;          // since start
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
    // Fraction of a physics step the accumulator holds after this frame's steps; renderers use it to
    // interpolate objects that move in physics steps.
    float physicsAlpha = 0;

    double now(TimeMode mode) const { return mode == TimeMode::Real ? realTime : time; }
    // This frame's change of that clock (the physics step on game time while physics-step hooks run).
    double delta(TimeMode mode) const { return mode == TimeMode::Real ? realDeltaTime : deltaTime; }
};

// What a component's `realTime` designer switch picks.
inline TimeMode timeModeFor(bool realTime) { return realTime ? TimeMode::Real : TimeMode::Game; }

}  // namespace leaprun
