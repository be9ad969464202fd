#pragma once
// The library's own closest-hit calls on a PhysicsWorld's data, with no filtering or refinement: the
// baseline the benchmarks hold our queries against. Not for game code.
#include "platform/core/math.h"

namespace leaprun {

class PhysicsWorld;

class RawBulletQueries {
public:
    static bool rayTest(const PhysicsWorld& world, Vec3 from, Vec3 to);
    static bool sphereSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius);
    // An upright capsule of total height `height`, swept by its centre.
    static bool capsuleSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius, float height);
};

}  // namespace leaprun
