#pragma once
// Remembers where each drawn object that keeps moving stood after the last two physics steps, so that
// objects moved only in physics steps can be drawn part way between them (by the frame's physics alpha)
// and move smoothly at any frame rate. It hears of moved mesh renderers from the world's drawables, so
// a step costs what moved; an object starting from rest is drawn where it is for its first step. Add
// it after the physics system, so that it sees each step's result.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"

namespace leaprun {

class StepPoses final : public EngineSystem {
public:
    void onPhysicsStep(World& world, float step) override;

    // The transform to draw `object` with: blended between its last two step poses when it moved in
    // the last step and not since; its own transform otherwise.
    Mat4 drawTransform(const GameObject& object, float alpha) const;

private:
    struct Poses {
        Mat4 previous, current;
        uint64_t currentVersion = 0;  // transformVersion when `current` was taken
        uint64_t step = 0;            // the step that took `current`
        bool moved = false;           // previous and current differ
    };
    std::unordered_map<uint64_t, Poses> poses_;  // by object id: those moved in the last step
    std::vector<GameObject*> moved_;
    uint64_t steps_ = 0;
};

}  // namespace leaprun
