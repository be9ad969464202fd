/*
 * Turns a RenderFrame into GL draw calls in two steps. prepare() culls, sorts and batches the
 * frame into lists held by Impl; submit() uploads those lists and runs the passes in a fixed
 * order: shadow map, clear, opaque world, sky, blended world, effects, UI. submit() still reads
 * the camera, light and sky from the frame, so it has to be given the frame that was prepared
 * last. Mesh, texture and font ids are list positions plus one, which leaves 0 free for "none".
 * Passes share GL state, and several rely on what an earlier one restored. Creating, submitting
 * and destroying need the GL context to be current.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <set>
#include <utility>
#include <span>

#include "platform/core/log.h"
#include "platform/render/effect_geometry.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/render_shaders.h"
#include "platform/render/ui_geometry.h"

namespace leaprun {
namespace {

// The shadows are soft-filtered over a view-sized square, so 512 texels across still give the
// character a clean shadow, at a quarter of the memory and clearing of 1024.
constexpr int kShadowMapSize = 512;
// The six vec4 attributes take locations 3 to 8, as the world and shadow vertex shaders declare
// them; a change here needs the same change there.
constexpr GLuint kInstanceLocation = 3;  // model matrix columns 3-6, colour 7, params 8
constexpr GLuint kInstanceAttributes = 6;
constexpr GLuint kSkyBandsPerPass = 4;  // as many as the sky shader composites in one draw

// Copied byte for byte into the instance buffer, so the field order is the attribute order: four
// matrix columns, then colour, then params. Attribute k starts at byte 16 * k, which puts the
// colour at byte 64.
struct Instance {
    float model[16];
    Color color;
    float params[4];  // unlit, receives shadow
};
// Padding would shift the offsets that drawInstanced and upload compute from plain float counts.
static_assert(sizeof(Instance) == 24 * sizeof(float));

// A plain record of GL names that is copied into Impl::meshes; it frees nothing itself, ~Impl
// deletes the names.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    float radius = 0;  // of the bounding sphere around the mesh's origin
    MeshId shadowProxy = 0;  // a coarser mesh of the same shape drawn into the shadow map, 0: this one
};

// A run of instances drawn with one call.
struct WorldBatch {
    MeshId mesh;
    TextureId texture;
    // A range in Impl::instances, which the opaque, transparent and shadow batches share.
    size_t first, count;
    bool mirrored;  // a negative scale turns the triangles' order on screen
};

// The top bit lies above the mesh id, which starts at bit 32, so mirrored objects sort after all
// others and never share a run with an unmirrored one.
constexpr uint64_t kMirroredKey = uint64_t(1) << 63;

// The six planes of a view-projection's frustum (a x + b y + c z + d >= 0 inside).
struct Frustum {
    float planes[6][4];
    // A point is inside when -w <= x <= w, and likewise for y and z, so each axis gives two
    // planes: w + x >= 0 and w - x >= 0. Each is the matrix's last row plus or minus the row of
    // that axis.
    explicit Frustum(const Mat4& vp) {
        // Matrices are stored column first, so reading a row swaps the indices.
        auto row = [&](int r, int k) { return vp.m[k][r]; };
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* pl = planes[i * 2 + sign];
                for (int k = 0; k < 4; ++k) pl[k] = row(3, k) + (sign ? -row(i, k) : row(i, k));
                // With a unit normal the plane expression is a distance in world units, which
                // touches() can compare with a radius.
                float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
                if (len > 0)
                    for (float& v : std::span<float>(pl, 4)) v /= len;
            }
    }
    // Rejects a sphere only when it lies wholly behind one plane: a centre 3 units outside is
    // dropped with radius 2 and kept with radius 4. A sphere near a frustum corner can pass
    // although it is outside, which costs a draw but never loses a visible object.
    bool touches(Vec3 c, float radius) const {
        for (const auto& pl : planes)
            if (pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3] < -radius) return false;
        return true;
    }
};

// An object ready to draw: its resolved transform and where it sorts.
struct Prepared {
    uint64_t key;  // mesh, then texture: neighbours in this order share one instanced draw
    float depth;   // view depth, for blended objects
    // Points into frame.items, so it holds only while that list is neither resized nor destroyed;
    // prepareWorld copies what drawing needs into instances and batches.
    const DrawItem* item;
    Mat4 world;
    bool seen = true, casts = false;  // in the camera's view; casting a shadow in the light's
};

// Keeps NaN out of the culling and sorting: a NaN fails every comparison, so touches() would let
// it through, and a NaN depth would break the ordering stable_sort requires.
bool finiteMatrix(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m.m[c][r])) return false;
    return true;
}

Vec3 toVec3(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

struct Renderer::Impl {
    ShaderDialect dialect{};
    const RenderFrame* prepared = nullptr;  // the batches point into this frame's lists
    std::unique_ptr<ShaderProgram> world, shadow, sky, effect, ui;
    // MeshId n is meshes[n - 1]. Entries are never removed, so an id stays valid for the
    // renderer's life.
    std::vector<GpuMesh> meshes;
    // Indexed by the value of the Primitive enum.
    MeshId primitives[6] = {};
    // A released texture leaves an empty slot, so later ids do not shift and an old id is not
    // handed out again.
    std::vector<std::unique_ptr<Texture>> textures;
    // Bound wherever an item has no texture: sampling it multiplies by one, so the shaders need no
    // untextured variant.
    std::unique_ptr<Texture> white;
    std::vector<std::unique_ptr<Font>> fonts;
    // Runs parallel to fonts: the same index in both lists means the same font.
    std::vector<std::vector<std::string>> fontFaces;  // the faces each font was loaded from
    // emptyVao has no attributes; the sky takes its corners from gl_VertexID, yet core GL still
    // wants a vertex array bound to draw.
    GLuint instanceBuffer = 0, emptyVao = 0, effectVao = 0, effectBuffer = 0, uiVao = 0, uiBuffer = 0;
    GLuint shadowFramebuffer = 0, shadowDepth = 0, repeatSampler = 0;
    // Refers to the owning Renderer's stats_ and is set in its constructor, after init(), so
    // nothing that init() calls may count draws.
    RenderStats* stats = nullptr;
    std::set<GLenum> reportedErrors;

    // The plan of the frame, built on the CPU by prepare() and carried out by submit().
    std::vector<Prepared> solid, opaque, transparent, casters;
    std::vector<WorldBatch> opaqueBatches, transparentBatches, shadowBatches;
    std::vector<Instance> instances;
    // Set by prepareWorld and read by both the shadow pass and the world shader, which have to
    // agree on it for shadows to land in place.
    Mat4 lightVP;
    // False also when nothing casts; the shadow pass is then skipped, the map keeps old contents,
    // and the world shader is told not to read it.
    bool shadows = false;
    std::vector<EffectVertex> effectVertices;
    std::vector<EffectBatch> effectBatches;
    std::vector<UiVertex> uiVertices;
    // Each UI batch holds a Texture pointer rather than an id, so textures it uses have to outlive
    // the submit.
    std::vector<UiBatch> uiBatches;

    // Also runs when init() gave up half way: names never created are still 0, which the GL delete
    // calls ignore.
    ~Impl() {
        for (GpuMesh& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertices);
            glDeleteBuffers(1, &m.indices);
        }
        GLuint buffers[] = {instanceBuffer, effectBuffer, uiBuffer};
        glDeleteBuffers(3, buffers);
        GLuint vaos[] = {emptyVao, effectVao, uiVao};
        glDeleteVertexArrays(3, vaos);
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (shadowDepth) glDeleteTextures(1, &shadowDepth);
        if (repeatSampler) glDeleteSamplers(1, &repeatSampler);
    }

    // Null for id 0, an id past the end and a released slot alike.
    const Texture* textureOrNull(TextureId id) const {
        return id > 0 && id <= textures.size() ? textures[id - 1].get() : nullptr;
    }
    GLuint textureHandle(TextureId id) const {
        const Texture* t = textureOrNull(id);
        return t ? t->handle() : white->handle();
    }

    void draw(GLenum mode, GLsizei count, GLint first = 0) {
        glDrawArrays(mode, first, count);
        ++stats->drawCalls;
    }
    void drawInstanced(const GpuMesh& m, size_t firstInstance, GLsizei count) {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Instances of every batch share one buffer; the batch starts at its own offset.
        const auto base = firstInstance * sizeof(Instance);
        // Draw calls in GL 3.3 and GLES 3.0 take no first-instance argument, so the attribute
        // pointers are moved instead. Batch start 10 gives a base of 960 bytes, and its colour
        // sits at 960 + 64. The vertex array remembers these offsets, so each draw sets them anew.
        for (GLuint k = 0; k < kInstanceAttributes; ++k)
            glVertexAttribPointer(kInstanceLocation + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + k * 4 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats->drawCalls;
    }

    bool init(std::string& error);
    MeshId upload(const MeshData& data);
    void prepare(const RenderFrame& frame);
    void prepareWorld(const RenderFrame& frame);
    void prepareUi(const UiDrawList& list);
    void submit(const RenderFrame& frame, int width, int height);
    void shadowPass(GLint target, int width, int height);
    void skyPass(const RenderFrame& frame, int width, int height);
    void beginWorld(const RenderFrame& frame);
    void drawWorld(const std::vector<WorldBatch>& list);
    void opaquePass(const RenderFrame& frame);
    void transparentPass(const RenderFrame& frame);
    void effectPass(const RenderFrame& frame);
    void uiPass(int width, int height);
};

// Stops at the first failure with the reason in error; create() then drops the Impl, whose
// destructor frees what was already made. The order matters in one place: instanceBuffer has to
// exist before upload() runs, because each mesh's vertex array refers to it.
bool Renderer::Impl::init(std::string& error) {
    struct Stage {
        std::unique_ptr<ShaderProgram>* program;
        const char *name, *vertex, *fragment;
    };
    const Stage stages[] = {{&world, "world", shaders::kWorldVertex, shaders::kWorldFragment},
                            {&shadow, "shadow", shaders::kShadowVertex, shaders::kShadowFragment},
                            {&sky, "sky", shaders::kSkyVertex, shaders::kSkyFragment},
                            {&effect, "effect", shaders::kEffectVertex, shaders::kEffectFragment},
                            {&ui, "ui", shaders::kUiVertex, shaders::kUiFragment}};
    for (const Stage& s : stages) {
        std::string why;
        *s.program = ShaderProgram::create(dialect, s.vertex, s.fragment, why);
        if (!*s.program) {
            error = std::string("renderer: ") + s.name + " " + why;
            return false;
        }
    }
    Image whitePixel(1, 1, Color::white());
    white = Texture::fromImage(whitePixel, {false, false, false});

    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectBuffer);
    // The vertex array records the layout and the buffer bound at each pointer call. Later passes
    // refill the same buffer name, so the layout is set only once. The locations follow
    // kEffectVertex.
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    const GLsizei es = sizeof(EffectVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, es, reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, es, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, es, reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, es, reinterpret_cast<void*>(offsetof(EffectVertex, shape)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    // The same arrangement for the UI, with locations following kUiVertex and two-component
    // positions in pixels.
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    const GLsizei us = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, mask)));
    glBindVertexArray(0);

    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering blends the results of neighbouring
    // depth comparisons rather than the depths themselves.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs the compare mode; a lookup then yields 1 where the given depth is at
    // or before the stored one, which means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    GLint previous = 0;
    // The caller may have its own framebuffer bound, such as an OffscreenTarget, so the binding is
    // remembered and put back.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so drawing to and reading from colour are both switched off;
    // desktop GL can otherwise call the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Put back before the status is examined, so a failure leaves the caller's binding intact too.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = str("renderer: shadow framebuffer incomplete (status ", status, ")");
        return false;
    }

    // A sampler object overrides the wrap and filter settings of whatever texture shares its unit.
    // Sky bands can so repeat sideways without changing a texture that world objects use as well.
    glGenSamplers(1, &repeatSampler);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // The order has to follow the Primitive enum, because primitive() uses the enum value as the
    // index.
    const MeshData shapes[] = {makeBox(), makeWedge(), makeSphere(), makeCapsule(), makeCylinder(), makeQuad()};
    for (int i = 0; i < 6; ++i) primitives[i] = upload(shapes[i]);
    // The shadow map is soft-filtered and coarser than the screen, so the round primitives cast from
    // fewer facets: a software rasteriser shades every caster vertex on the submitting thread.
    const std::pair<int, MeshData> proxies[] = {{2, makeSphere(8, 4)}, {3, makeCapsule(0.5f, 2.0f, 8, 2)},
                                                {4, makeCylinder(8)}};
    for (const auto& [i, data] : proxies) {
        // upload() appends to meshes and may move its elements, so the id is fetched first and the
        // element looked up afterwards.
        const MeshId proxy = upload(data);
        meshes[primitives[i] - 1].shadowProxy = proxy;
    }

    // One check covers all the setup calls above; the code reported is the first one GL had
    // pending.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = str("renderer: GL error ", e, " while setting up");
        return false;
    }
    return true;
}

// Expects data that is already valid: createMesh checks its input first, and the built-in shapes
// come straight from their generators. The vertex array ends up holding two sources, the mesh's
// own vertices and the shared instance buffer.
MeshId Renderer::Impl::upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei vs = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // From here the pointers refer to the instance buffer; each attribute keeps the buffer that
    // was bound when its pointer was set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint k = 0; k < kInstanceAttributes; ++k) {
        glEnableVertexAttribArray(kInstanceLocation + k);
        glVertexAttribPointer(kInstanceLocation + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(k * 4 * sizeof(float)));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(kInstanceLocation + k, 1);
    }
    glGenBuffers(1, &m.indices);
    // The index buffer binding is part of the vertex array, so it is made while m.vao is bound and
    // must stay in place until that is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
    // Measured from the mesh's origin, not its middle, because prepareWorld centres the sphere on
    // the object's translation. A farthest vertex at (3, 4, 0) gives radius 5.
    for (const MeshVertex& v : data.vertices) m.radius = std::max(m.radius, v.position.length());
    meshes.push_back(m);
    // The size after appending is the new index plus one, which keeps 0 for no mesh.
    return MeshId(meshes.size());
}

// Fits an orthographic box around the shadow centre, seen along the light. Unusable input falls
// back to a light pointing straight down, a radius of 20 and a centre at the origin; the radius is
// capped at 10000.
Mat4 Renderer::shadowViewProjection(const DirectionalLight& light) {
    Vec3 d = light.direction.isFinite() ? light.direction.normalized() : Vec3{};
    if (d.sqrLength() == 0) d = Vec3::down();
    float r = std::isfinite(light.shadowRadius) && light.shadowRadius > 0 ? std::min(light.shadowRadius, 1e4f) : 20.0f;
    Vec3 centre = light.shadowCenter.isFinite() ? light.shadowCenter : Vec3{};
    // An up vector parallel to the view direction leaves the roll undefined, so a light within
    // about 8 degrees of vertical uses the forward axis instead.
    Vec3 up = std::fabs(d.y) > 0.99f ? Vec3::forward() : Vec3::up();
    const Quat rotation = Quat::lookRotation(d, up);
    // The centre moves in whole shadow-map texels across the light's view, so that shadow edges
    // stay put instead of shimmering while the camera scrolls.
    const float texel = 2 * r / float(kShadowMapSize);
    // With radius 20 a texel is 40 / 512 = 0.078125 units; a centre at 1.0 along an axis leaves a
    // remainder of 0.0625 and snaps to 0.9375. The two axes are perpendicular, so correcting one
    // does not disturb the other.
    for (Vec3 axis : {rotation * Vec3::right(), rotation * Vec3::up()}) centre -= axis * std::fmod(centre.dot(axis), texel);
    // The eye stands 2r before the centre and the depth range is 4r, which puts the centre in the
    // middle: casters up to 2r towards the light are still recorded.
    Mat4 view = viewMatrix(centre - d * (2 * r), rotation);
    return orthographicLH(-r, r, -r, r, 0.0f, 4 * r) * view;
}

void Renderer::Impl::prepare(const RenderFrame& frame) {
    prepareWorld(frame);
    buildEffects(frame, effectVertices, effectBatches);
    stats->effectVertices = int(effectVertices.size());
    // Cleared even when the frame has no UI, otherwise uiPass would draw the previous frame's.
    uiVertices.clear();
    uiBatches.clear();
    if (frame.ui) prepareUi(*frame.ui);
}

// Filters the items, then splits them: blended ones go to transparent by depth, the rest through
// solid into opaque and casters by key. All three lists are finally flattened into one instance
// array, with batches that index it.
void Renderer::Impl::prepareWorld(const RenderFrame& frame) {
    solid.clear();
    opaque.clear();
    transparent.clear();
    casters.clear();
    lightVP = Renderer::shadowViewProjection(frame.light);
    const Frustum view(frame.camera.viewProjection()), light(lightVP);
    for (const DrawItem& item : frame.items) {
        // An unknown mesh id skips the item, so the later lookups by mesh - 1 stay in range.
        if (item.mesh == 0 || item.mesh > meshes.size()) continue;
        Mat4 m = item.world;
        if (item.flags & DrawFlag::Interpolate) m = interpolateTransform(item.previousWorld, item.world, frame.alpha);
        if (!finiteMatrix(m)) continue;
        Vec3 centre{m.m[3][0], m.m[3][1], m.m[3][2]};
        // The largest axis scale bounds the sphere under uneven scaling: radius 0.5 with scales 1,
        // 3 and 2 becomes 1.5.
        float scale = std::max({Vec3{m.m[0][0], m.m[0][1], m.m[0][2]}.length(),
                                Vec3{m.m[1][0], m.m[1][1], m.m[1][2]}.length(),
                                Vec3{m.m[2][0], m.m[2][1], m.m[2][2]}.length()});
        // Mesh 5 with texture 7 gives the key 0x500000007, so sorting groups by mesh first and
        // texture second.
        Prepared p{(uint64_t(item.mesh) << 32) | item.texture, 0, &item, m};
        const Vec3 ax{m.m[0][0], m.m[0][1], m.m[0][2]}, ay{m.m[1][0], m.m[1][1], m.m[1][2]};
        // A negative triple product of the axes means the matrix mirrors; two negative scales
        // cancel out and count as unmirrored.
        if (ax.cross(ay).dot({m.m[2][0], m.m[2][1], m.m[2][2]}) < 0) p.key |= kMirroredKey;
        const float radius = meshes[item.mesh - 1].radius * scale;
        // Blended items leave the loop here, so they never become casters whatever their
        // CastShadow flag says.
        if ((item.flags & DrawFlag::Transparent) || item.color.a < 1.0f) {
            if (!view.touches(centre, radius)) continue;
            p.depth = frame.camera.view.transformPoint(centre).z;
            transparent.push_back(p);
            continue;
        }
        p.seen = view.touches(centre, radius);
        // Things outside the view still cast shadows into it.
        p.casts = frame.light.shadows && (item.flags & DrawFlag::CastShadow) && light.touches(centre, radius);
        if (p.seen || p.casts) solid.push_back(p);
    }
    // One sort serves both lists split from it below. Being stable, it keeps items with equal keys
    // in the frame's order, so their draw order does not change from one frame to the next.
    std::stable_sort(solid.begin(), solid.end(), [](const Prepared& a, const Prepared& b) { return a.key < b.key; });
    for (const Prepared& p : solid) {
        if (p.seen) opaque.push_back(p);
        if (p.casts) casters.push_back(p);
    }
    // Far first, so that nearer blended things cover them.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Prepared& a, const Prepared& b) { return a.depth > b.depth; });

    // Cleared once for all three batch() calls, which append one after another.
    instances.clear();
    auto add = [&](const Prepared& p) {
        Instance in;
        // Sixteen consecutive floats, column by column, which is how the shader rebuilds the
        // matrix from aModel0 to aModel3.
        std::copy(&p.world.m[0][0], &p.world.m[0][0] + 16, in.model);
        in.color = p.item->color;
        in.params[0] = (p.item->flags & DrawFlag::Unlit) ? 1.0f : 0.0f;
        in.params[1] = (p.item->flags & DrawFlag::ReceiveShadow) ? 1.0f : 0.0f;
        in.params[2] = in.params[3] = 0;
        instances.push_back(in);
    };
    // Runs of one mesh and texture become one instanced draw; the shadow map needs only the mesh.
    auto batch = [&](const std::vector<Prepared>& list, std::vector<WorldBatch>& out, bool byTexture) {
        out.clear();
        for (const Prepared& p : list) {
            TextureId texture = byTexture ? p.item->texture : 0;
            const bool mirrored = (p.key & kMirroredKey) != 0;
            // Only neighbours merge, so the order of the list survives: a blended list with
            // textures A, A, B, A becomes three batches, keeping it back to front. The new batch
            // takes instances.size() as its start before add() appends the item, so it begins at
            // that very item.
            if (out.empty() || out.back().mesh != p.item->mesh || out.back().texture != texture ||
                out.back().mirrored != mirrored)
                out.push_back({p.item->mesh, texture, instances.size(), 0, mirrored});
            add(p);
            ++out.back().count;
        }
    };
    batch(opaque, opaqueBatches, true);
    batch(transparent, transparentBatches, true);
    // With texture ignored, casters of one mesh share a draw even when their textures differ.
    batch(casters, shadowBatches, false);
    shadows = frame.light.shadows && !casters.empty();
    // Objects that only cast a shadow are not counted.
    stats->instances = int(opaque.size() + transparent.size());
}

void Renderer::Impl::prepareUi(const UiDrawList& list) {
    // Lends the UI builder read access to this renderer's textures and fonts by id, with null for
    // ids that do not resolve.
    struct Resources final : UiResources {
        const Impl& impl;
        explicit Resources(const Impl& i) : impl(i) {}
        const Texture* texture(TextureId id) const override { return impl.textureOrNull(id); }
        Font* font(FontId id) const override { return id > 0 && id <= impl.fonts.size() ? impl.fonts[id - 1].get() : nullptr; }
    } resources(*this);
    // A single number for all atlases, compared only for equality: it tells whether any of them
    // changed during a layout, not which one.
    auto generations = [&] {
        uint64_t sum = 0;
        for (auto& f : fonts) sum += f->atlasGeneration();
        return sum;
    };
    // A font atlas that filled up mid-frame grew or was cleared: earlier text points at stale slots (and
    // a texture that has gone), so lay out again. It grows a bounded number of times.
    for (int pass = 0; pass < 4; ++pass) {
        const uint64_t before = generations();
        buildUi(list, resources, uiVertices, uiBatches);
        // Equal sums mean no atlas changed while laying out, so the texture coordinates just made
        // still fit. If the fourth layout changes one as well, that layout stands.
        if (generations() == before) break;
    }
    stats->uiVertices = int(uiVertices.size());
}

// Renders the casters' depth from the light, then gives back the framebuffer and viewport that the
// following passes draw into.
void Renderer::Impl::shadowPass(GLint target, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys the depth mask; with writes off the old shadows would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);  // slope-scaled bias against shadow acne on lit faces
    shadow->use();
    glUniformMatrix4fv(shadow->uniform("uLightViewProjection"), 1, GL_FALSE, lightVP.data());
    for (const WorldBatch& b : shadowBatches) {
        const GpuMesh& m = meshes[b.mesh - 1];
        // The proxy is drawn with the original's instance transforms, so it has to match the
        // original in size and origin.
        drawInstanced(m.shadowProxy ? meshes[m.shadowProxy - 1] : m, b.first, GLsizei(b.count));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glViewport(0, 0, width, height);
}

// Draws the gradient and scenery bands as full-picture rectangles at the far depth. It first works
// out how far each band has scrolled, then sends the bands to the shader four at a time, and
// finally restores the state it changed.
void Renderer::Impl::skyPass(const RenderFrame& frame, int width, int height) {
    const Sky& s = frame.sky;
    // How many world units the picture spans at the play plane (z = 0), so parallax 1 keeps pace with it.
    const RenderCamera& cam = frame.camera;
    // View depth of the point on the play plane straight across from the camera.
    float depth = cam.view.transformPoint({cam.position.x, cam.position.y, 0}).z;
    // Written as a negation so that NaN takes the fallback as well as a plane behind the camera.
    if (!(depth > 0.01f)) depth = 10.0f;
    // The two ends of the picture's middle row, taken back to world space at that depth; their
    // distance is the visible width.
    Vec3 left = cam.screenToWorld({0, float(height) * 0.5f, depth}, float(width), float(height));
    Vec3 right = cam.screenToWorld({float(width), float(height) * 0.5f, depth}, float(width), float(height));
    float span = std::max((right - left).length(), 1e-3f);
    if (!std::isfinite(span)) span = 1.0f;
    const float camX = std::isfinite(cam.position.x) ? cam.position.x : 0.0f;

    struct Band {
        float band[4];
        Color color;
        float kind[4];
        GLuint texture;
    };
    std::vector<Band> bands;
    for (const SkyLayer& layer : s.layers) {
        // A band without a usable place or height is left out rather than drawn with guessed
        // values.
        if (!std::isfinite(layer.bottom) || !std::isfinite(layer.height) || layer.height <= 0) continue;
        const float repeats = std::isfinite(layer.repeats) && layer.repeats > 0 ? layer.repeats : 1.0f;
        const float parallax = std::isfinite(layer.parallax) ? layer.parallax : 0.0f;
        // Scroll in pattern periods, of which only the fraction matters because the pattern
        // repeats every 1. Camera x 10, parallax 0.3, span 20 and 2 repeats give 10 * 0.3 / 20 * 2
        // = 0.3.
        const float offset = std::fmod(camX * parallax / span * repeats, 1.0f);
        const Texture* t = textureOrNull(layer.texture);
        // Without a texture the kind is 0 and the shader draws hills, but it samples the picture
        // either way, so white is bound.
        bands.push_back({{layer.bottom, layer.bottom + layer.height, offset, repeats},
                         layer.color,
                         {t ? 1.0f : 0.0f, 0, 0, 0},
                         t ? t->handle() : white->handle()});
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // drawn at the far plane: only where the world left the cleared depth
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the shader's colours are premultiplied
    glBindVertexArray(emptyVao);
    sky->use();
    glUniform4f(sky->uniform("uRect"), -1, -1, 1, 1);
    glUniform4f(sky->uniform("uTop"), s.top.r, s.top.g, s.top.b, s.top.a);
    glUniform4f(sky->uniform("uBottom"), s.bottom.r, s.bottom.g, s.bottom.b, s.bottom.a);
    static const char* const kSamplers[kSkyBandsPerPass] = {"uLayer0", "uLayer1", "uLayer2", "uLayer3"};
    for (GLuint unit = 0; unit < kSkyBandsPerPass; ++unit) {
        glUniform1i(sky->uniform(kSamplers[unit]), GLint(unit));
        glBindSampler(unit, repeatSampler);
    }
    // Four bands a pass; the gradient in the first.
    size_t next = 0;
    // Runs at least once, so a sky without bands still gets its gradient. Six bands take two
    // draws, of four and then two, the second blended over the first.
    do {
        const size_t count = std::min(bands.size() - next, size_t(kSkyBandsPerPass));
        float band[4 * kSkyBandsPerPass] = {}, color[4 * kSkyBandsPerPass] = {}, kind[4 * kSkyBandsPerPass] = {};
        for (size_t i = count; i < kSkyBandsPerPass; ++i) {  // unused units never hold the depth map
            glActiveTexture(GL_TEXTURE0 + GLenum(i));
            glBindTexture(GL_TEXTURE_2D, white->handle());
        }
        for (size_t i = 0; i < count; ++i) {
            const Band& b = bands[next + i];
            std::copy(b.band, b.band + 4, band + 4 * i);
            const float c[4] = {b.color.r, b.color.g, b.color.b, b.color.a};
            std::copy(c, c + 4, color + 4 * i);
            std::copy(b.kind, b.kind + 4, kind + 4 * i);
            glActiveTexture(GL_TEXTURE0 + GLenum(i));
            glBindTexture(GL_TEXTURE_2D, b.texture);
        }
        glUniform1f(sky->uniform("uGradient"), next == 0 ? 1.0f : 0.0f);
        glUniform1i(sky->uniform("uLayerCount"), GLint(count));
        glUniform4fv(sky->uniform("uBand"), kSkyBandsPerPass, band);
        glUniform4fv(sky->uniform("uColor"), kSkyBandsPerPass, color);
        glUniform4fv(sky->uniform("uKind"), kSkyBandsPerPass, kind);
        draw(GL_TRIANGLE_STRIP, 4);
        next += count;
    } while (next < bands.size());
    // A sampler left bound would override later textures on its unit; on unit 1 it would also
    // replace the shadow map's compare mode, which the transparent pass still needs.
    for (GLuint unit = 0; unit < kSkyBandsPerPass; ++unit) glBindSampler(unit, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    // effectPass does not choose a depth function itself, so the usual one has to be back in place
    // by then.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Sets the state and uniforms that both world passes need. Each pass calls it anew because the sky
// pass between them changes the program and the texture units.
void Renderer::Impl::beginWorld(const RenderFrame& frame) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    world->use();
    const DirectionalLight& l = frame.light;
    // The shader wants the direction towards the light, the opposite of the way it travels.
    Vec3 toLight = l.direction.isFinite() ? -l.direction.normalized() : Vec3::up();
    float intensity = std::isfinite(l.intensity) ? std::max(l.intensity, 0.0f) : 1.0f;
    Vec3 lightColor = toVec3(l.color) * intensity, ambient = toVec3(l.ambient);
    glUniformMatrix4fv(world->uniform("uViewProjection"), 1, GL_FALSE, frame.camera.viewProjection().data());
    glUniformMatrix4fv(world->uniform("uLightViewProjection"), 1, GL_FALSE, lightVP.data());
    glUniform1i(world->uniform("uTexture"), 0);
    glUniform1i(world->uniform("uShadowMap"), 1);
    glUniform3f(world->uniform("uToLight"), toLight.x, toLight.y, toLight.z);
    glUniform3f(world->uniform("uLightColor"), lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(world->uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
    glUniform1f(world->uniform("uShadows"), shadows ? 1.0f : 0.0f);
    glUniform2f(world->uniform("uShadowTexel"), 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
    glActiveTexture(GL_TEXTURE1);
    // Bound for every pass, since the sky pass puts its own pictures on unit 1.
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    // drawWorld binds textures on whichever unit is active, so unit 0 has to be selected again.
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::drawWorld(const std::vector<WorldBatch>& list) {
    for (const WorldBatch& b : list) {
        // Mirroring reverses the triangles' winding; without the swap, culling would remove the
        // front faces and show the inside.
        glFrontFace(b.mirrored ? GL_CW : GL_CCW);
        glBindTexture(GL_TEXTURE_2D, textureHandle(b.texture));
        drawInstanced(meshes[b.mesh - 1], b.first, GLsizei(b.count));
    }
    glFrontFace(GL_CCW);
    // Effects and UI leave culling alone, so it is switched off for them here.
    glDisable(GL_CULL_FACE);
}

void Renderer::Impl::opaquePass(const RenderFrame& frame) {
    if (opaqueBatches.empty()) return;
    beginWorld(frame);
    drawWorld(opaqueBatches);
}

void Renderer::Impl::transparentPass(const RenderFrame& frame) {
    if (transparentBatches.empty()) return;
    beginWorld(frame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the opaque world but do not hide each other. This has to
    // follow beginWorld, which turns depth writes on.
    glDepthMask(GL_FALSE);
    drawWorld(transparentBatches);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::effectPass(const RenderFrame& frame) {
    if (effectBatches.empty()) return;
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    // All effect vertices go up at once; each batch then draws its own range by first and count.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(effectVertices.size() * sizeof(EffectVertex)), effectVertices.data(),
                 GL_STREAM_DRAW);
    effect->use();
    glUniformMatrix4fv(effect->uniform("uViewProjection"), 1, GL_FALSE, frame.camera.viewProjection().data());
    glUniform1i(effect->uniform("uTexture"), 0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);  // effects are seen through each other
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    for (const EffectBatch& b : effectBatches) {
        // Both modes weigh the source by its alpha; additive keeps the background whole. Source
        // 0.8 at alpha 0.5 over 0.5 gives 0.9 additive and 0.65 blended.
        glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, textureHandle(b.texture));
        draw(GL_TRIANGLES, GLsizei(b.count), GLint(b.first));
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::uiPass(int width, int height) {
    if (uiBatches.empty()) return;
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(), GL_STREAM_DRAW);
    ui->use();
    glUniform2f(ui->uniform("uScreen"), float(width), float(height));
    glUniform1i(ui->uniform("uTexture"), 0);
    // Without a depth test the batch order alone decides what covers what.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque target stays opaque when read back: alpha 0.5
    // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches) {
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(std::floor(b.clip.x)), GLint(std::floor(b.clip.y)), GLsizei(std::ceil(b.clip.width)),
                      GLsizei(std::ceil(b.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture->handle() : white->handle());
        draw(GL_TRIANGLES, GLsizei(b.count), GLint(b.first));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Null with the reason in error when setup fails.
std::unique_ptr<Renderer> Renderer::create(ShaderDialect dialect, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->dialect = dialect;
    if (!impl->init(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Impl keeps the address of stats_, so the Renderer has to stay where it was constructed.
Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->stats = &stats_; }
// Defined here because destroying the unique_ptr needs the complete Impl type.
Renderer::~Renderer() = default;

MeshId Renderer::primitive(Primitive p) const { return impl_->primitives[static_cast<int>(p)]; }

// Returns 0 and sets error for an empty or invalid mesh, before any GL object is made.
MeshId Renderer::createMesh(const MeshData& data, std::string& error) {
    if (data.indices.empty()) {
        error = "mesh has no triangles";
        return 0;
    }
    if (!data.validate(error)) return 0;
    return impl_->upload(data);
}

// A null texture gives id 0, which lets loadTexture pass a failed load straight through with the
// error already filled in.
TextureId Renderer::addTexture(std::unique_ptr<Texture> texture) {
    if (!texture) return 0;
    impl_->textures.push_back(std::move(texture));
    return TextureId(impl_->textures.size());
}

TextureId Renderer::loadTexture(const std::string& path, std::string& error, const TextureOptions& options) {
    return addTexture(Texture::loadPng(path, error, options));
}

const Texture* Renderer::texture(TextureId id) const { return impl_->textureOrNull(id); }

// An unknown or released id is ignored without an error.
void Renderer::updateTexture(TextureId id, int x, int y, int width, int height, const uint8_t* rgba) {
    if (id > 0 && id <= impl_->textures.size() && impl_->textures[id - 1])
        impl_->textures[id - 1]->updateRgba(x, y, width, height, rgba);
}

// Empties the slot but keeps it in the list. World and effect batches that still name the id draw
// in plain colour, because textureHandle falls back to white.
void Renderer::releaseTexture(TextureId id) {
    if (id > 0 && id <= impl_->textures.size()) impl_->textures[id - 1].reset();
}

FontId Renderer::loadFont(const std::vector<std::string>& paths, std::string& error) {
    // One font (faces and glyph atlas) per chain of faces, however many callers ask for it.
    for (size_t i = 0; i < impl_->fontFaces.size(); ++i)
        if (impl_->fontFaces[i] == paths) return FontId(i + 1);
    auto f = Font::load(paths, error);
    // A failure is not remembered, so a later call with the same paths tries to load again.
    if (!f) return 0;
    impl_->fonts.push_back(std::move(f));
    impl_->fontFaces.push_back(paths);
    return FontId(impl_->fonts.size());
}

Font* Renderer::font(FontId id) const { return id > 0 && id <= impl_->fonts.size() ? impl_->fonts[id - 1].get() : nullptr; }

// Blocks until GL has completed all commands issued so far.
void Renderer::finish() const { glFinish(); }

void Renderer::prepare(const RenderFrame& frame) {
    // Resets all counters, while submit() resets only the draw calls; the counts made here
    // therefore survive until they are read.
    stats_ = {};
    impl_->prepared = &frame;
    impl_->prepare(frame);
}

void Renderer::Impl::submit(const RenderFrame& frame, int width, int height) {
    GLint target = 0;
    // Draws into whatever framebuffer the caller has bound, and shadowPass needs its name to
    // return to it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The scissor also clips glClear, so a rectangle left on by other code would leave part of the
    // target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // One upload holds the instances of the shadow, opaque and transparent draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
    // The shadow map first, then the target is cleared and drawn in one go: clearing it before switching
    // to the shadow map would make tiled and software rasterisers resolve the target twice a frame.
    if (shadows) shadowPass(target, width, height);
    // shadowPass sets the viewport on its way out, but it does not run in every frame.
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The sky after the opaque world, at the far plane: the depth test keeps it off every pixel the
    // world already covers, so those are shaded once.
    opaquePass(frame);
    if (frame.sky.enabled) skyPass(frame, width, height);
    transparentPass(frame);
    effectPass(frame);
    uiPass(width, height);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // A GL error means a driver refused something; say so once per kind rather than every frame.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // Keeps the first error of the frame; the log takes each kind once in the renderer's life.
        if (!stats->glError) stats->glError = e;
        if (reportedErrors.insert(e).second) Log::warning(str("renderer: GL error ", e, " while drawing"));
    }
}

void Renderer::submit(const RenderFrame& frame, int width, int height) {
    // Compares addresses only, and only in builds with assertions; changes made to the frame since
    // prepare() go unnoticed.
    assert(impl_->prepared == &frame && "submit draws the frame prepare was last given");
    // Zeroed here so that submitting one prepared frame repeatedly reports the draws of the latest
    // submit, not a running total.
    stats_.drawCalls = 0;
    // An empty target has nothing to draw into, and the UI shader would divide by its size.
    if (width <= 0 || height <= 0) return;
    impl_->submit(frame, width, height);
}

void Renderer::render(const RenderFrame& frame, int width, int height) {
    prepare(frame);
    submit(frame, width, height);
}

}  // namespace leaprun
