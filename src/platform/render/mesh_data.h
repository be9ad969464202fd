#pragma once
// Triangles on the CPU: built-in primitives and triangle meshes from content, before upload.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace leaprun {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    // False with a reason for out-of-range indices, a partial triangle or a non-finite value.
    bool validate(std::string& error) const;
    // Turns every triangle so that its front (counter-clockwise on screen in our left-handed frame)
    // faces the way its vertex normals point; back faces are culled, so a wrong turn hides the triangle.
    void orientByNormals();
    void append(const MeshData& other);
};

// Standard primitives, centred on the origin: a unit cube; a wedge filling the lower-right half of the
// unit cube (its slope rises towards +x); a sphere of diameter 1; a cylinder and a capsule of diameter 1
// and height 2 along y; a unit quad in the x-y plane facing the camera (-z).
MeshData makeBox();
MeshData makeWedge();
MeshData makeSphere(int slices = 12, int stacks = 8);
MeshData makeCylinder(int slices = 16);
MeshData makeCapsule(float radius = 0.5f, float height = 2.0f, int slices = 12, int capStacks = 3);
MeshData makeQuad();

}  // namespace leaprun
