/*
 * Translates a world into a RenderFrame and hands it to the renderer. The frame starts from this
 * object's own light and sky, which the scene's components then override; the main camera, meshes,
 * shadow discs, beams, particles and trails follow, and the canvases' UI comes last. That order
 * matters: the culling and the choice between shadow map and discs read the light as the earlier
 * steps left it. Textures are made on first use and kept by picture, while the list of shown
 * drawables is scratch space that the mesh and disc passes share.
 */
#include "platform/world_render/world_renderer.h"

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/look/beam_renderer.h"
#include "platform/look/drawables.h"
#include "platform/look/effect_system.h"
#include "platform/look/ground_shadow.h"
#include "platform/look/mesh_renderer.h"
#include "platform/look/particle_emitter.h"
#include "platform/look/scene_light.h"
#include "platform/look/sky_backdrop.h"
#include "platform/look/trail_renderer.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/picture.h"
#include "platform/world_render/step_poses.h"

namespace leaprun {
namespace {

Primitive primitiveOf(MeshKind kind) {
    switch (kind) {
    case MeshKind::Box: return Primitive::Box;
    case MeshKind::Wedge: return Primitive::Wedge;
    case MeshKind::Sphere: return Primitive::Sphere;
    case MeshKind::Capsule: return Primitive::Capsule;
    case MeshKind::Cylinder: return Primitive::Cylinder;
    case MeshKind::Quad: return Primitive::Quad;
    }
    // Reached by a value outside the enumerators, which is drawn as a box.
    return Primitive::Box;
}

}  // namespace

const std::vector<std::string>& WorldRenderer::fallbackFonts() {
    static const std::vector<std::string> files = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                   "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
    return files;
}

// The requested face leads, and the fallbacks follow in their listed order. Asking for a face that
// is itself a fallback gives two entries, not three, as it is not repeated.
std::vector<std::string> WorldRenderer::fontChain(const std::string& file) {
    std::vector<std::string> chain{file};
    for (const std::string& f : fallbackFonts())
        if (f != file) chain.push_back(f);
    return chain;
}

// Without StepPoses in the world, addMeshes draws objects at their present transforms, with no
// blending between physics steps. It has to come after the physics system to see each step's
// result, so call this once physics is in place.
void WorldRenderer::attach(World& world) { world.systemOf<StepPoses>(); }

// Returns the picture's texture, uploading it on first use, or 0 when there is no picture or no
// pixels. A failure is not stored, so the next call tries again.
TextureId WorldRenderer::textureFor(const std::shared_ptr<Picture>& picture) {
    if (!picture) return 0;
    auto it = textures_.find(picture.get());
    if (it != textures_.end()) {
        // The key is a bare address, which a new picture can reuse once the old one is freed. The
        // weak pointer tells the two apart.
        if (it->second.picture.lock() == picture) return it->second.id;
        // The picture that had this address is gone; so is its texture.
        renderer_.releaseTexture(it->second.id);
        textures_.erase(it);
    }
    const std::vector<uint8_t>& pixels = picture->pixels();
    if (pixels.empty()) return 0;  // its file has gone since it was read (logged)
    const TextureId id = renderer_.addTexture(Texture::fromRgba(picture->width(), picture->height(), pixels.data()));
    textures_[picture.get()] = {picture, id};
    picture->releasePixels();  // the texture holds them
    return id;
}

// Callable again with the same frame, since it is reset first and the later steps append to its
// lists.
void WorldRenderer::build(const World& world, int width, int height, RenderFrame& frame) {
    frame = RenderFrame{};
    frame.light = light;
    frame.sky = sky;
    frame.alpha = world.time().physicsAlpha;
    applyScene(world, frame);
    buildWorld(world, width, height, frame);
    buildUi(world);
    // The frame points at this object's own draw list, so it must not outlive this WorldRenderer,
    // and the next build rewrites the list under it.
    frame.ui = &ui_;
}

void WorldRenderer::applyScene(const World& world, RenderFrame& frame) {
    const Drawables* drawables = world.system<Drawables>();
    if (!drawables) return;
    if (const SceneLight* l = drawables->light()) {
        frame.light.direction = l->gameObject()->forward();
        frame.light.color = l->color;
        frame.light.intensity = l->intensity;
        frame.light.ambient = l->ambient;
        frame.light.shadows = l->shadows;
        frame.light.shadowRadius = l->shadowRadius;
    }
    if (const SkyBackdrop* b = drawables->backdrop()) {
        frame.sky.enabled = true;
        frame.sky.top = b->zenith;
        frame.sky.bottom = b->horizon;
        // The scene's layers replace the default sky's layers instead of adding to them.
        frame.sky.layers.clear();
        for (const BackdropLayer& layer : b->layers)
            frame.sky.layers.push_back(
                {textureFor(layer.picture), layer.color, layer.parallax, layer.bottom, layer.height, layer.repeats});
    }
}

// What the frame can show: the camera's view and, with a shadow map, the light's box, whose contents
// may cast shadows into the view.
struct WorldRenderer::Sight {
    ViewVolume view, light;
    bool shadowMap = false;

    // The part of the world worth looking up drawables in, given where they lie.
    Bounds area(const Bounds& extent, bool withLight) const {
        Bounds a = view.clippedTo(extent);
        // One box round both volumes can take in places that lie in neither, so addMeshes tests
        // each candidate against the volumes again.
        if (withLight && shadowMap) a.add(light.clippedTo(extent));
        if (a.empty()) return a;
        const Vec3 margin{0.01f, 0.01f, 0.01f};  // the clipping's rounding
        a.min -= margin;
        a.max += margin;
        return a;
    }
};

void WorldRenderer::buildWorld(const World& world, int width, int height, RenderFrame& frame) {
    Camera* camera = Camera::main(world);
    // With no main camera the frame still has its light, sky and UI, but nothing of the world.
    if (!camera) return;
    CameraProjection projection = camera->projection();
    projection.setScreenSize(float(width), float(height));
    frame.camera = {projection.viewMatrix(), projection.projectionMatrix(), projection.position()};
    frame.clearColor = camera->backgroundColor;
    // Shadows cover what the camera sees of the play plane (z = 0), with a margin.
    Vec3 centre = projection.screenToWorldPoint({float(width) * 0.5f, float(height) * 0.5f, -projection.position().z});
    // The third value is the depth that reaches the plane: a camera at z = -10 passes 10. This is
    // the screen's (0, 0) corner, and its distance from the centre measures the visible area.
    Vec3 corner = projection.screenToWorldPoint({0, 0, -projection.position().z});
    if (centre.isFinite() && corner.isFinite()) {
        frame.light.shadowCenter = centre;
        // A radius above zero set earlier is kept. Otherwise a centre-to-corner distance of 10
        // gives 12, while 2 gives 2.4, raised to 5, and 300 gives 360, cut to 200.
        if (!(frame.light.shadowRadius > 0))
            frame.light.shadowRadius = std::clamp(distance(centre, corner) * 1.2f, 5.0f, 200.0f);
    }

    if (Drawables* drawables = world.system<Drawables>()) {
        Sight sight;
        sight.view = ViewVolume::ofViewProjection(frame.camera.viewProjection());
        sight.shadowMap = frame.light.shadows;
        // Must follow the shadow centre and radius set above, because the light's box is computed
        // from them.
        if (sight.shadowMap) sight.light = ViewVolume::ofViewProjection(Renderer::shadowViewProjection(frame.light));
        addMeshes(world, *drawables, sight, frame);
        if (!frame.light.shadows) addShadowDiscs(world, *drawables, sight, frame);
        for (const BeamRenderer* b : drawables->beams())
            if (b->isShown()) frame.lines.push_back({b->points, b->width, b->color, b->endColor, b->additive});
    }
    // Outside the block above, so particles and trails are drawn even in a world without
    // Drawables.
    if (const EffectSystem* effects = world.system<EffectSystem>()) addEffects(*effects, frame);
}

// Works in two passes: the lookup collects the meshes that matter with their enrolment order, then
// the sorted list becomes draw items.
void WorldRenderer::addMeshes(const World& world, Drawables& drawables, const Sight& sight, RenderFrame& frame) {
    shown_.clear();
    drawables.forEachMeshNear(sight.area(drawables.meshExtent(), true),
                              [&](MeshRenderer& r, const Bounds& bounds, uint32_t order) {
                                  if (!r.isActiveAndEnabled()) return;
                                  const bool seen = sight.view.touches(bounds);
                                  // A caster outside the view is kept while it touches the light's
                                  // box, for instance a platform just above the screen's edge.
                                  // Dropping it would make its shadow vanish while the ground
                                  // below is still in view.
                                  const bool casts = sight.shadowMap && r.castShadows && sight.light.touches(bounds);
                                  if (seen || casts) shown_.push_back({order, &r});
                              });
    // In the order they enrolled, whatever the regions: the same scene draws the same frame.
    std::sort(shown_.begin(), shown_.end(), [](const Shown& a, const Shown& b) { return a.order < b.order; });
    const StepPoses* poses = world.system<StepPoses>();
    for (const Shown& s : shown_) {
        // The cast holds because shown_ was cleared above and this pass puts in nothing but mesh
        // renderers.
        const MeshRenderer* r = static_cast<const MeshRenderer*>(s.component);
        DrawItem d;
        d.mesh = renderer_.primitive(primitiveOf(r->mesh));
        d.world = poses ? poses->drawTransform(*r->gameObject(), frame.alpha) : r->gameObject()->localToWorldMatrix();
        d.color = r->color;
        d.texture = textureFor(r->texture);
        d.flags = (r->castShadows ? DrawFlag::CastShadow : 0u) | (r->receiveShadows ? DrawFlag::ReceiveShadow : 0u) |
                  (r->unlit ? DrawFlag::Unlit : 0u);
        frame.items.push_back(d);
    }
}

// Stands in for the shadow map when shadows are off: a ray down from each visible GroundShadow
// finds the ground, and a disc is laid there along the surface normal.
void WorldRenderer::addShadowDiscs(const World& world, Drawables& drawables, const Sight& sight, RenderFrame& frame) {
    PhysicsSystem* physics = world.system<PhysicsSystem>();
    if (!physics) return;
    shown_.clear();
    drawables.forEachShadowNear(sight.area(drawables.shadowExtent(), false),
                                [&](GroundShadow& s, const Bounds& bounds, uint32_t order) {
                                    if (s.isActiveAndEnabled() && sight.view.touches(bounds)) shown_.push_back({order, &s});
                                });
    std::sort(shown_.begin(), shown_.end(), [](const Shown& a, const Shown& b) { return a.order < b.order; });
    for (const Shown& shown : shown_) {
        const GroundShadow* s = static_cast<const GroundShadow*>(shown.component);
        // Written as negated comparisons so that NaN is skipped too. A reach of zero would divide
        // by zero below.
        if (!(s->reach > 0) || !(s->radius > 0) || !std::isfinite(s->lift)) continue;
        const Vec3 foot = s->gameObject()->position();
        RaycastHit hit;
        // The ray starts `lift` above the object's position, so ground slightly above that point
        // is still found, and it ends `reach` below it. With lift 0.5 and reach 4 it is 4.5 long.
        if (!physics->raycast(foot + Vec3::up() * s->lift, Vec3::down(), hit, s->lift + s->reach, s->layers)) continue;
        // Its height above the ground, from 0 (standing) to 1 (at the end of its reach).
        const float height = std::clamp((hit.distance - s->lift) / s->reach, 0.0f, 1.0f);
        // The disc shrinks and fades with height. With lift 0.5 and reach 4, a hit at distance 2.5
        // gives height 0.5, so 0.8 of the radius and half the opacity; at full reach it is 0.6 of
        // the radius and fully transparent.
        frame.shadowDiscs.push_back(
            {hit.point, hit.normal, s->radius * (1.0f - 0.4f * height), s->opacity * (1.0f - height)});
    }
}

void WorldRenderer::addEffects(const EffectSystem& effects, RenderFrame& frame) {
    for (const Ref<ParticleEmitter>& ref : effects.emitters()) {
        const ParticleEmitter* e = ref.get();
        if (!e || !e->isActiveAndEnabled() || e->particles().empty()) continue;
        // One batch per emitter, since texture and blending hold for a whole batch. Size is shared
        // as well, but colour is worked out per particle.
        ParticleBatch batch;
        batch.texture = textureFor(e->texture);
        batch.additive = e->additive;
        for (const EffectParticle& p : e->particles()) batch.particles.push_back({p.position, e->size, e->colorOf(p), 0});
        frame.particles.push_back(std::move(batch));
    }
    for (const Ref<TrailRenderer>& ref : effects.trails()) {
        const TrailRenderer* t = ref.get();
        // A trail needs two points to have any length.
        if (!t || !t->isActiveAndEnabled() || t->points().size() < 2) continue;
        Trail trail;
        trail.headWidth = t->headWidth;
        trail.tailWidth = t->tailWidth;
        trail.headColor = t->headColor;
        trail.tailColor = t->tailColor;
        for (const TrailPoint& p : t->points()) trail.points.push_back(p.position);
        frame.trails.push_back(std::move(trail));
    }
}

void WorldRenderer::buildUi(const World& world) { canvases_.build(world, ui_); }

void WorldRenderer::render(const World& world, int width, int height) {
    build(world, width, height, frame_);
    renderer_.render(frame_, width, height);
}

// The map sits behind a shared pointer so that copies of the returned function use the same world
// renderers. There is one for each Renderer, made on its first frame, because cached texture ids
// mean something only to the renderer that issued them.
WorldRenderer::FrameBuilder WorldRenderer::frameBuilder() {
    auto renderers = std::make_shared<std::unordered_map<Renderer*, std::unique_ptr<WorldRenderer>>>();
    return [renderers](const World& world, Renderer& renderer, int width, int height, RenderFrame& frame) {
        auto& wr = (*renderers)[&renderer];
        if (!wr) wr = std::make_unique<WorldRenderer>(renderer);
        wr->build(world, width, height, frame);
    };
}

}  // namespace leaprun
