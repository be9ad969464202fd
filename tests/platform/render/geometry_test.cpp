// CPU-side geometry: primitive meshes, camera projection, transform blending and effect batching.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_camera.h"
#include "platform/render/effect_geometry.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_frame.h"

namespace leaprun {
namespace {

// Every primitive is convex, so each triangle's front (counter-clockwise on screen in the left-handed
// frame, which is what survives back-face culling) must face away from the centre.
TEST(PrimitiveMeshes, AreValidAndFaceOutwards) {
    const std::pair<const char*, MeshData> meshes[] = {{"box", makeBox()},           {"wedge", makeWedge()},
                                                       {"sphere", makeSphere()},     {"cylinder", makeCylinder()},
                                                       {"capsule", makeCapsule()},   {"thin capsule", makeCapsule(0.2f, 3)},
                                                       {"quad", makeQuad()}};
    for (const auto& [name, m] : meshes) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(m.validate(error)) << error;
        ASSERT_FALSE(m.indices.empty());
        Vec3 centre{};
        for (const MeshVertex& v : m.vertices) centre += v.position;
        centre = centre / float(m.vertices.size());
        if (std::string(name) == "quad") centre = {0, 0, 1};  // its front faces the camera at -z
        int faced = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position;
            Vec3 c = m.vertices[m.indices[i + 2]].position;
            Vec3 n = cross(b - a, c - a);
            if (n.sqrLength() < 1e-12f) continue;  // pole slivers
            // Left-handed: the visible side is opposite to the right-hand cross product.
            EXPECT_LT(n.dot((a + b + c) / 3 - centre), 0) << "triangle " << i / 3;
            ++faced;
        }
        EXPECT_GT(faced, 0);
    }
}

TEST(PrimitiveMeshes, HaveTheirStandardExtents) {
    auto extent = [](const MeshData& m) {
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : m.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
        return hi - lo;
    };
    EXPECT_TRUE(approxEqual(extent(makeBox()), {1, 1, 1}));
    EXPECT_TRUE(approxEqual(extent(makeWedge()), {1, 1, 1}));
    EXPECT_NEAR(extent(makeSphere()).x, 1, 1e-5f);
    EXPECT_NEAR(extent(makeCapsule()).y, 2, 1e-5f);
    EXPECT_NEAR(extent(makeCapsule(0.5f, 0.2f)).y, 1, 1e-5f);  // never shorter than its two caps
    EXPECT_NEAR(extent(makeCylinder()).y, 2, 1e-5f);
    EXPECT_NEAR(extent(makeQuad()).z, 0, 1e-6f);
    MeshData nan = makeBox();
    nan.vertices[3].normal.y = std::nanf("");
    std::string error;
    EXPECT_FALSE(nan.validate(error));
    EXPECT_NE(error.find("non-finite"), std::string::npos);
}

TEST(RenderCamera, ProjectsLeftHandedAndRoundTrips) {
    const float w = 200, h = 100;
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        RenderCamera cam = ortho ? RenderCamera::orthographic({1, 2, -10}, Quat::identity(), 5, w / h, 0.1f, 100)
                           : RenderCamera::perspective({1, 2, -10}, Quat::identity(), 60, w / h, 0.1f, 100);
        Vec3 centre = cam.worldToScreen({1, 2, 0}, w, h);
        EXPECT_NEAR(centre.x, w / 2, 1e-3f);
        EXPECT_NEAR(centre.y, h / 2, 1e-3f);
        EXPECT_NEAR(centre.z, 10, 1e-4f);
        EXPECT_GT(cam.worldToScreen({2, 2, 0}, w, h).x, centre.x);
        EXPECT_GT(cam.worldToScreen({1, 3, 0}, w, h).y, centre.y);
        for (Vec3 p : {Vec3{3, -1, 0}, Vec3{-4, 2.5f, 7}}) {
            Vec3 back = cam.screenToWorld(cam.worldToScreen(p, w, h), w, h);
            EXPECT_NEAR(distance(back, p), 0, 1e-3f);
        }
        EXPECT_TRUE(approxEqual(cam.forward(), Vec3::forward()));
    }
    // A camera turned to look along +x sees +z on its left.
    RenderCamera turned = RenderCamera::perspective({}, Quat::euler(0, 90, 0), 60, 2, 0.1f, 100);
    EXPECT_LT(turned.worldToScreen({5, 0, 1}, w, h).x, w / 2);
    // Absurd settings fall back to a usable projection instead of NaN.
    RenderCamera bad = RenderCamera::perspective({}, Quat::identity(), std::nanf(""), -1, 0, -5);
    EXPECT_TRUE(bad.worldToScreen({0, 0, 5}, w, h).isFinite());
}

TEST(InterpolateTransform, BlendsPositionRotationAndScale) {
    Mat4 a = Mat4::trs({0, 0, 0}, Quat::euler(0, 0, 0), {1, 1, 1});
    Mat4 b = Mat4::trs({4, 2, 0}, Quat::euler(0, 0, 90), {3, 1, 1});
    Mat4 half = interpolateTransform(a, b, 0.5f);
    Mat4 expected = Mat4::trs({2, 1, 0}, Quat::euler(0, 0, 45), {2, 1, 1});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(half.m[c][r], expected.m[c][r], 1e-5f) << c << "," << r;
    // Ends and bad alphas give the exact end transforms.
    EXPECT_EQ(interpolateTransform(a, b, 1.0f).m[3][0], 4.0f);
    EXPECT_EQ(interpolateTransform(a, b, -3.0f).m[3][0], 0.0f);
    EXPECT_EQ(interpolateTransform(a, b, std::nanf("")).m[3][0], 4.0f);
    // A half turn and back the short way round.
    Mat4 c = Mat4::trs({}, Quat::euler(0, 170, 0), Vec3::one()), d = Mat4::trs({}, Quat::euler(0, -170, 0), Vec3::one());
    Vec3 f = interpolateTransform(c, d, 0.5f).transformVector(Vec3::forward());
    EXPECT_NEAR(f.z, -1, 1e-4f);
}

TEST(EffectGeometry, BuildsCameraFacingBandsAndBatchesByTextureAndBlend) {
    RenderFrame f;
    f.camera = RenderCamera::perspective({0, 0, -10}, Quat::identity(), 60, 1, 0.1f, 100);
    BeamLine laser;
    laser.points = {{-2, 0, 0}, {2, 0, 0}};
    laser.width = 0.5f;
    BeamLine second = laser;  // same blend: joins the first batch
    BeamLine broken = laser;
    broken.points = {{0, 0, 0}, {std::nanf(""), 0, 0}};
    BeamLine single;
    single.points = {{0, 0, 0}};
    f.lines = {laser, second, broken, single};
    ParticleBatch sparks;
    sparks.particles = {{{0, 1, 0}, 0.4f, Color::white(), 0}, {{0, 1, 0}, -1, Color::white(), 0}};
    f.particles = {sparks};
    Trail trail;
    trail.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    trail.headWidth = 1;
    trail.tailWidth = 0;
    f.trails = {trail};

    std::vector<EffectVertex> v;
    std::vector<EffectBatch> batches;
    buildEffects(f, v, batches);
    // Additive beams, then the blended trail and particles, which share a batch.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_TRUE(batches[0].additive);
    EXPECT_EQ(batches[0].count, 12u);  // two beams of one segment; the broken and the single point draw nothing
    EXPECT_FALSE(batches[1].additive);
    EXPECT_EQ(batches[1].count, 12u + 6u);  // two trail segments; the particle with a negative size is dropped
    // The beam's band spans its width across the view, facing the camera.
    float minY = 1e9f, maxY = -1e9f;
    for (uint32_t i = 0; i < 6; ++i) {
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
        EXPECT_EQ(v[i].position.z, 0);
    }
    EXPECT_NEAR(maxY - minY, 0.5f, 1e-5f);
    // The trail is its full width at the head and narrows to nothing at its tail.
    const EffectVertex* trailVertices = &v[batches[1].first];
    EXPECT_NEAR(std::fabs(trailVertices[0].position.y), 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(trailVertices[6 + 1].position.y), 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(trailVertices[6 + 2].position.y), 0.0f, 1e-5f);
}

TEST(EffectGeometry, ShadowDiscsLieOnTheirSurfaceInOneBatchUnderTheOtherEffects) {
    RenderFrame f;
    const Vec3 slope = Vec3{-0.5f, 0.866025f, 0};  // a 30 degree slope's normal
    f.shadowDiscs = {{{0, 0, 0}, Vec3::up(), 0.5f, 0.4f},
                     {{4, 2, 0}, slope, 1.0f, 0.5f},
                     {{1, 0, 0}, Vec3::up(), 0.0f, 0.5f},        // no size
                     {{2, 0, 0}, Vec3::up(), 0.5f, 0.0f},        // faded out
                     {{std::nanf(""), 0, 0}, Vec3::up(), 0.5f, 0.5f}};  // broken
    f.particles.push_back({{{{0, 3, 0}, 0.2f, Color::white(), 0}}, 0, false});
    std::vector<EffectVertex> v;
    std::vector<EffectBatch> batches;
    buildEffects(f, v, batches);
    ASSERT_EQ(v.size(), 6u * 3);  // two discs and the particle
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_FALSE(batches[0].additive);
    for (int disc = 0; disc < 2; ++disc) {
        const Vec3 centre = f.shadowDiscs[disc].centre, normal = f.shadowDiscs[disc].normal;
        float extent = 0;
        for (int i = 0; i < 6; ++i) {
            const EffectVertex& e = v[disc * 6 + i];
            // Just above the surface, so it wins the depth test against it, and flat on it.
            EXPECT_NEAR((e.position - centre).dot(normal), 0.02f, 1e-4f);
            EXPECT_EQ(e.shape, float(EffectShape::SoftDisc));
            EXPECT_EQ(e.color, Color(0, 0, 0, f.shadowDiscs[disc].opacity));
            extent = std::max(extent, (e.position - centre).length());
        }
        EXPECT_NEAR(extent, f.shadowDiscs[disc].radius * std::sqrt(2.0f), 0.03f);  // the quad's corners
    }
}

TEST(GlyphAtlas, PacksWithoutOverlapUntilFullThenGrowsToItsLargestThenStartsOver) {
    GlyphAtlas atlas(64, 128);
    std::vector<AtlasSlot> slots;
    while (auto s = atlas.allocate(9, 12)) slots.push_back(*s);
    ASSERT_EQ(slots.size(), 24u);  // 6 per shelf of 13 pixels (with gutters), 4 shelves
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j) {
            const AtlasSlot &a = slots[i], &b = slots[j];
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    EXPECT_FALSE(atlas.allocate(100, 4));
    ASSERT_TRUE(atlas.grow());
    EXPECT_EQ(atlas.size(), 128);
    int more = 0;
    while (atlas.allocate(9, 12)) ++more;
    EXPECT_EQ(more, 12 * 9) << "the slots taken before the growth are free again";
    EXPECT_FALSE(atlas.grow());
    EXPECT_EQ(atlas.size(), 128);
    atlas.reset();
    EXPECT_TRUE(atlas.allocate(9, 12));
}

}  // namespace
}  // namespace leaprun
