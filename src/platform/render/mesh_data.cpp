/*
 * Builds the standard shapes as indexed triangles and offers checks and edits for meshes in
 * general. The shape builders add flat faces, discs or rings of vertices to an empty mesh, taking
 * little care over winding, and finish by turning the triangles to match their normals. That last
 * step is what makes them visible under back-face culling, so a new shape needs correct normals
 * above all. Vertices are shared within a smooth surface but repeated along hard edges, where the
 * normals differ.
 */
#include "platform/render/mesh_data.h"

#include "platform/core/log.h"

namespace leaprun {

// Stops at the first fault. Content meshes should pass this before orientByNormals, which looks
// vertices up by index without a range check.
bool MeshData::validate(std::string& error) const {
    if (indices.size() % 3 != 0) {
        error = str("mesh has ", indices.size(), " indices, not a whole number of triangles");
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size()) {
            error = str("mesh index ", indices[i], " at ", i, " is past the ", vertices.size(), " vertices");
            return false;
        }
    for (size_t i = 0; i < vertices.size(); ++i) {
        const MeshVertex& v = vertices[i];
        if (!v.position.isFinite() || !v.normal.isFinite() || !std::isfinite(v.uv.x) || !std::isfinite(v.uv.y)) {
            error = str("mesh vertex ", i, " has a non-finite value");
            return false;
        }
    }
    return true;
}

void MeshData::orientByNormals() {
    // Comparing i + 2 with the size skips a partial last triangle and avoids the wrap-around that
    // size() - 2 would have on an empty mesh.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertex& a = vertices[indices[i]];
        const MeshVertex& b = vertices[indices[i + 1]];
        const MeshVertex& c = vertices[indices[i + 2]];
        // The sum needs no normalising, as just the sign of the dot product is used. A triangle
        // without area gives 0 and is left as it is.
        Vec3 n = a.normal + b.normal + c.normal;
        // In a left-handed frame the on-screen counter-clockwise order has cross(b-a, c-a) against the normal.
        if (cross(b.position - a.position, c.position - a.position).dot(n) > 0) std::swap(indices[i + 1], indices[i + 2]);
    }
}

void MeshData::append(const MeshData& other) {
    // Taken before the insertion, this is where the other mesh's vertices begin: with 4 vertices
    // already here, its index 2 becomes 6.
    auto base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

namespace {

// A flat face from four corners in order around it.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto base = uint32_t(m.vertices.size());
    // The a-b edge gets v = 1 and the c-d edge v = 0, so with a at the lower left the picture's
    // top row, v = 0, ends up at the top.
    m.vertices.push_back({a, normal, {0, 1}});
    m.vertices.push_back({b, normal, {1, 1}});
    m.vertices.push_back({c, normal, {1, 0}});
    m.vertices.push_back({d, normal, {0, 0}});
    // Splits the quad along its a-c diagonal.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void addTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
    // The corners take the same texture coordinates as the first three of a quad.
    auto base = uint32_t(m.vertices.size());
    m.vertices.push_back({a, normal, {0, 1}});
    m.vertices.push_back({b, normal, {1, 1}});
    m.vertices.push_back({c, normal, {1, 0}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A disc cap of a cylinder at height y.
void addCap(MeshData& m, float radius, float y, int slices, bool top) {
    // The cap has its own rim vertices, apart from those of the side wall, because its normals
    // point along y and the edge must stay sharp.
    auto centre = uint32_t(m.vertices.size());
    Vec3 n = top ? Vec3::up() : Vec3::down();
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= slices; ++i) {
        float a = 2 * kPi * float(i) / float(slices);
        float cx = std::cos(a), sz = std::sin(a);
        m.vertices.push_back({{cx * radius, y, sz * radius}, n, {0.5f + 0.5f * cx, 0.5f - 0.5f * sz}});
    }
    // A fan around the centre. The rim has slices + 1 vertices, the last repeating the first, so
    // centre + 2 + i stays in range for the last slice.
    for (int i = 0; i < slices; ++i) m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
}

// Rings of a surface of revolution around y: (radius, y, normal radial part, normal y) per ring.
struct Ring {
    // v is the texture coordinate shared by the whole ring. The normal parts may have any non-zero
    // length, as they are normalised later.
    float radius, y, nr, ny, v;
};

// Joins neighbouring rings with two triangles per slice. The first column is repeated at the end,
// so 12 slices give 13 vertices per ring; without it the last slice would run its u from 11/12
// back to 0.
void addRevolution(MeshData& m, const std::vector<Ring>& rings, int slices) {
    auto base = uint32_t(m.vertices.size());
    for (const Ring& r : rings)
        for (int i = 0; i <= slices; ++i) {
            float a = 2 * kPi * float(i) / float(slices);
            float c = std::cos(a), s = std::sin(a);
            m.vertices.push_back({{c * r.radius, r.y, s * r.radius}, Vec3{c * r.nr, r.ny, s * r.nr}.normalized(),
                                  {float(i) / float(slices), r.v}});
        }
    auto row = uint32_t(slices + 1);
    for (uint32_t k = 0; k + 1 < rings.size(); ++k)
        for (uint32_t i = 0; i < uint32_t(slices); ++i) {
            // a and b lie on ring k, c and d above them on the next ring. Where a ring shrinks to
            // a pole, one of the two triangles has practically no area.
            uint32_t a = base + k * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
}

}  // namespace

MeshData makeBox() {
    MeshData m;
    const float h = 0.5f;
    // Four separate vertices for each of the six faces, 24 in all, keep the shading flat.
    addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, Vec3::back());
    addQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, Vec3::forward());
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, Vec3::left());
    addQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, Vec3::right());
    addQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, Vec3::up());
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, Vec3::down());
    m.orientByNormals();
    return m;
}

MeshData makeWedge() {
    MeshData m;
    const float h = 0.5f;
    // The slope runs along (1, 1, 0), so this is perpendicular to it and points up and out of the
    // solid.
    Vec3 slope = Vec3{-1, 1, 0}.normalized();
    addQuad(m, {-h, -h, -h}, {h, h, -h}, {h, h, h}, {-h, -h, h}, slope);
    addQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, Vec3::right());
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, Vec3::down());
    addTriangle(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, Vec3::back());
    // Both ends list their corners in the same turn but face opposite ways, so orientByNormals
    // swaps this one.
    addTriangle(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, Vec3::forward());
    m.orientByNormals();
    return m;
}

MeshData makeSphere(int slices, int stacks) {
    // Fewer than 3 slices or 2 stacks would enclose no volume.
    slices = std::clamp(slices, 3, 256);
    stacks = std::clamp(stacks, 2, 256);
    std::vector<Ring> rings;
    for (int k = 0; k <= stacks; ++k) {
        float phi = kPi * float(k) / float(stacks);  // from the bottom pole
        float s = std::sin(phi), c = -std::cos(phi);
        // With 8 stacks, k = 4 gives the equator: radius 0.5, y 0, v 0.5. v falls from 1 at the
        // bottom to 0 at the top.
        rings.push_back({0.5f * s, 0.5f * c, s, c, 1.0f - float(k) / float(stacks)});
    }
    MeshData m;
    addRevolution(m, rings, slices);
    m.orientByNormals();
    return m;
}

MeshData makeCylinder(int slices) {
    slices = std::clamp(slices, 3, 256);
    MeshData m;
    // Two rings with outward normals make the side wall.
    addRevolution(m, {{0.5f, -1, 1, 0, 1}, {0.5f, 1, 1, 0, 0}}, slices);
    addCap(m, 0.5f, 1, slices, true);
    addCap(m, 0.5f, -1, slices, false);
    m.orientByNormals();
    return m;
}

MeshData makeCapsule(float radius, float height, int slices, int capStacks) {
    // The radius is settled first because the height's fallback and minimum depend on it.
    if (!std::isfinite(radius) || radius <= 0) radius = 0.5f;
    if (!std::isfinite(height)) height = 2 * radius;
    // At this minimum the straight part vanishes and the capsule is a sphere.
    height = std::max(height, 2 * radius);
    slices = std::clamp(slices, 3, 256);
    capStacks = std::clamp(capStacks, 1, 128);
    const float half = height * 0.5f - radius;  // centre of each hemisphere
    std::vector<Ring> rings;
    // The lower hemisphere, from its pole up to its equator. The upper one starts at its own
    // equator, and joining those two rings forms the straight side. With the default sizes they
    // lie at y = -0.5 and 0.5.
    for (int k = 0; k <= capStacks; ++k) {
        float phi = 0.5f * kPi * float(k) / float(capStacks);
        float s = std::sin(phi), c = -std::cos(phi);
        rings.push_back({radius * s, -half + radius * c, s, c, 0});
    }
    for (int k = 0; k <= capStacks; ++k) {
        float phi = 0.5f * kPi + 0.5f * kPi * float(k) / float(capStacks);
        float s = std::sin(phi), c = -std::cos(phi);
        rings.push_back({radius * s, half + radius * c, s, c, 0});
    }
    // Spreads v evenly over the height: at height 2, y = -1 gives 1 and y = 1 gives 0.
    for (Ring& r : rings) r.v = 0.5f - r.y / height;
    MeshData m;
    addRevolution(m, rings, slices);
    m.orientByNormals();
    return m;
}

MeshData makeQuad() {
    MeshData m;
    addQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vec3::back());
    m.orientByNormals();
    return m;
}

}  // namespace leaprun
