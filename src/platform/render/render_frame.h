#pragma once
// Everything one frame draws, handed to the Renderer by value-like lists: world objects, the light,
// the sky, effects and the UI on top. Ids come from the Renderer that made the meshes and textures.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_camera.h"

namespace leaprun {

class UiDrawList;

using MeshId = uint32_t;     // 0 is no mesh
using TextureId = uint32_t;  // 0 is no texture (plain colour)

enum class Primitive { Box, Wedge, Sphere, Capsule, Cylinder, Quad };

namespace DrawFlag {
constexpr uint32_t CastShadow = 1u << 0;
constexpr uint32_t ReceiveShadow = 1u << 1;
constexpr uint32_t Unlit = 1u << 2;         // colour as given, no light or shadow
constexpr uint32_t Interpolate = 1u << 3;   // blend previousWorld → world by the frame's alpha
constexpr uint32_t Transparent = 1u << 4;   // blended and sorted back to front (also when colour alpha < 1)
constexpr uint32_t Default = CastShadow | ReceiveShadow;
}  // namespace DrawFlag

struct DrawItem {
    MeshId mesh = 0;
    Mat4 world;
    // The transform at the previous physics step, for objects that move only in physics steps; drawn
    // between the two by the frame's alpha so motion stays smooth at any frame rate.
    Mat4 previousWorld;
    Color color = Color::white();
    TextureId texture = 0;
    uint32_t flags = DrawFlag::Default;
};

struct DirectionalLight {
    Vec3 direction{-0.35f, -1.0f, 0.45f};  // the way the light travels
    Color color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    Color ambient{0.38f, 0.42f, 0.5f};
    bool shadows = true;
    // The shadow map covers a box of this half-size around the centre (usually what the camera sees);
    // larger covers more of the level with coarser shadows.
    Vec3 shadowCenter{};
    float shadowRadius = 20.0f;
};

// A band of scenery behind the play plane that scrolls slower than the world for depth.
struct SkyLayer {
    TextureId texture = 0;   // 0 draws a rolling hill silhouette in `color`
    Color color{0.3f, 0.45f, 0.4f};
    float parallax = 0.3f;   // 0 stays put, 1 moves with the play plane
    float bottom = 0.0f;     // lower edge, as a fraction of the picture height from the bottom
    float height = 0.35f;    // fraction of the picture height
    float repeats = 1.0f;    // copies of the texture (or hill periods) across the picture's width
};

struct Sky {
    bool enabled = true;
    Color top{0.35f, 0.6f, 0.95f};
    Color bottom{0.85f, 0.92f, 1.0f};
    std::vector<SkyLayer> layers;  // drawn in order, far ones first
};

// A beam: a camera-facing band through the points (a laser is two points).
struct BeamLine {
    std::vector<Vec3> points;
    float width = 0.1f;
    Color color = Color::white();
    Color endColor = Color::white();
    bool additive = true;
};

struct Particle {
    Vec3 position;
    float size = 0.2f;           // world units across
    Color color = Color::white();
    float rotationDegrees = 0;
};

struct ParticleBatch {
    std::vector<Particle> particles;
    TextureId texture = 0;       // 0 draws soft round dots
    bool additive = false;
};

// A ribbon through the points, newest first: it narrows and fades towards the tail.
struct Trail {
    std::vector<Vec3> points;
    float headWidth = 0.3f, tailWidth = 0.0f;
    Color headColor = Color::white();
    Color tailColor = Color::clear();
    TextureId texture = 0;
    bool additive = false;
};

// A soft dark disc lying on a surface: a cheap shadow where the light casts no shadow map.
struct ShadowDisc {
    Vec3 centre;
    Vec3 normal = Vec3::up();  // of the surface it lies on
    float radius = 0.5f;
    float opacity = 0.5f;
};

struct RenderFrame {
    RenderCamera camera;
    float alpha = 1.0f;          // progress from the previous physics step to the current one
    Color clearColor{0.1f, 0.1f, 0.12f};
    DirectionalLight light;
    Sky sky;
    std::vector<DrawItem> items;
    std::vector<BeamLine> lines;
    std::vector<ParticleBatch> particles;
    std::vector<Trail> trails;
    std::vector<ShadowDisc> shadowDiscs;  // drawn before the other effects, which they lie under
    const UiDrawList* ui = nullptr;  // drawn last, in pixels
};

// The transform part way from `a` to `b`: positions blend linearly, rotations along the short arc,
// scales linearly. Both must be translation-rotation-scale matrices.
Mat4 interpolateTransform(const Mat4& a, const Mat4& b, float t);

}  // namespace leaprun
