#pragma once
// Plain values shared by the physics world, its queries and the capsule mover. Nothing here knows the
// library underneath: colliders are named by handle and carry an opaque owner.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/math.h"

namespace leaprun {

// Handle of a collider in a PhysicsWorld. Index zero is never used, so a default handle is empty; the
// generation makes a handle to a removed collider detectable.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool valid() const { return index != 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// Triangles in the collider's local space; indices are three per triangle.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{};                    // local offset of the shape from its object
    Vec3 size{1, 1, 1};               // box: full edge lengths
    float radius = 0.5f;              // sphere, capsule
    float height = 2.0f;              // capsule: total length, caps included
    int axis = 1;                     // capsule: 0 x, 1 y, 2 z (local)
    std::shared_ptr<const TriangleMesh> mesh;

    static ShapeDesc box(Vec3 size, Vec3 center = {}) {
        ShapeDesc d;
        d.kind = ShapeKind::Box;
        d.size = size;
        d.center = center;
        return d;
    }
    static ShapeDesc sphere(float radius, Vec3 center = {}) {
        ShapeDesc d;
        d.kind = ShapeKind::Sphere;
        d.radius = radius;
        d.center = center;
        return d;
    }
    static ShapeDesc capsule(float radius, float height, Vec3 center = {}, int axis = 1) {
        ShapeDesc d;
        d.kind = ShapeKind::Capsule;
        d.radius = radius;
        d.height = height;
        d.center = center;
        d.axis = axis;
        return d;
    }
    static ShapeDesc triangles(std::shared_ptr<const TriangleMesh> mesh) {
        ShapeDesc d;
        d.kind = ShapeKind::Mesh;
        d.mesh = std::move(mesh);
        return d;
    }
};

// How a collider moves. Static and kinematic colliders follow the transform they are given; dynamic ones
// fall under gravity and are read back; a mover is a kinematic capsule driven by CapsuleMotion.
enum class MotionKind { Static, Kinematic, Dynamic, Mover };

struct ColliderDesc {
    ShapeDesc shape;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    int layer = 0;
    bool trigger = false;
    MotionKind motion = MotionKind::Static;
    float mass = 1.0f;  // dynamic only
    // The collider's object carries a body or a mover, so trigger volumes look for it.
    bool detectsTriggers = false;
    void* owner = nullptr;
};

struct QueryFilter {
    LayerMask layers = LayerMask::everything();
    bool includeTriggers = false;
    ColliderId ignore;  // left out of the query (a mover's own capsule during its sweeps)
};

// One query hit: the contact point on the collider, its surface normal there, and how far the ray or
// shape travelled before touching.
struct PhysicsHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    ColliderId collider;
    void* owner = nullptr;
};

// A solid collider overlapping a capsule: move by normal * depth to separate.
struct Penetration {
    Vec3 normal{};
    float depth = 0;
    ColliderId collider;
};

struct TriggerPairEvent {
    ColliderId trigger;
    ColliderId other;
    bool enter = true;  // false: exit
};

// A mover's first touch of a solid collider.
struct ContactEvent {
    ColliderId mover;
    ColliderId other;
    Vec3 point{};
    Vec3 normal{};  // on the other collider, pointing at the mover
};

}  // namespace leaprun
