#include "platform/world_render/world_renderer.h"

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/look/beam_renderer.h"
#include "platform/look/ground_shadow.h"
#include "platform/look/mesh_renderer.h"
#include "platform/look/particle_emitter.h"
#include "platform/look/scene_light.h"
#include "platform/look/sky_backdrop.h"
#include "platform/look/trail_renderer.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_raw_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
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
    return Primitive::Box;
}

std::pair<HAlign, VAlign> alignmentOf(TextAlignment a) {
    const int i = static_cast<int>(a);
    static constexpr HAlign h[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    static constexpr VAlign v[] = {VAlign::Top, VAlign::Middle, VAlign::Bottom};
    return {h[i % 3], v[std::clamp(i / 3, 0, 2)]};
}

ScreenRect toScreen(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

const std::vector<std::string>& WorldRenderer::fallbackFonts() {
    static const std::vector<std::string> files = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                   "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
    return files;
}

std::vector<std::string> WorldRenderer::fontChain(const std::string& file) {
    std::vector<std::string> chain{file};
    for (const std::string& f : fallbackFonts())
        if (f != file) chain.push_back(f);
    return chain;
}

void WorldRenderer::attach(World& world) { world.systemOf<StepPoses>(); }

TextureId WorldRenderer::textureFor(const std::shared_ptr<Picture>& picture) {
    if (!picture) return 0;
    auto it = textures_.find(picture.get());
    if (it != textures_.end()) {
        if (it->second.picture.lock() == picture) return it->second.id;
        // The picture that had this address is gone; so is its texture.
        renderer_.releaseTexture(it->second.id);
        textures_.erase(it);
    }
    TextureId id = renderer_.addTexture(
        Texture::fromRgba(picture->width(), picture->height(), picture->pixels().data(), {true, false, false}));
    textures_[picture.get()] = {picture, id};
    return id;
}

FontId WorldRenderer::fontFor(const std::string& file) {
    if (auto it = fonts_.find(file); it != fonts_.end()) return it->second;
    std::string error;
    FontId id = renderer_.loadFont(fontChain(file), error);
    if (!id) {
        // One face missing: try the text's own face alone, so that one bad fallback costs nothing.
        std::string own;
        id = renderer_.loadFont(file, own);
        Log::error("text: " + (id ? error : own));
    }
    fonts_[file] = id;  // a failure is remembered too, so the log says it once
    return id;
}

void WorldRenderer::build(const World& world, int width, int height, RenderFrame& frame) {
    frame = RenderFrame{};
    frame.light = light;
    frame.sky = sky;
    frame.alpha = world.time().physicsAlpha;
    applyScene(world, frame);
    buildWorld(world, width, height, frame);
    buildUi(world);
    frame.ui = &ui_;
}

void WorldRenderer::applyScene(const World& world, RenderFrame& frame) {
    for (SceneLight* l : world.findObjectsOfType<SceneLight>()) {
        if (!l->isActiveAndEnabled()) continue;
        frame.light.direction = l->gameObject()->forward();
        frame.light.color = l->color;
        frame.light.intensity = l->intensity;
        frame.light.ambient = l->ambient;
        frame.light.shadows = l->shadows;
        frame.light.shadowRadius = l->shadowRadius;
        break;
    }
    for (SkyBackdrop* b : world.findObjectsOfType<SkyBackdrop>()) {
        if (!b->isActiveAndEnabled()) continue;
        frame.sky.enabled = true;
        frame.sky.top = b->zenith;
        frame.sky.bottom = b->horizon;
        frame.sky.layers.clear();
        for (const BackdropLayer& layer : b->layers)
            frame.sky.layers.push_back(
                {textureFor(layer.picture), layer.color, layer.parallax, layer.bottom, layer.height, layer.repeats});
        break;
    }
}

void WorldRenderer::buildWorld(const World& world, int width, int height, RenderFrame& frame) {
    Camera* camera = Camera::main(world);
    if (!camera) return;
    CameraProjection projection = camera->projection();
    projection.setScreenSize(float(width), float(height));
    frame.camera = {projection.viewMatrix(), projection.projectionMatrix(), projection.position()};
    frame.clearColor = camera->backgroundColor;
    // Shadows cover what the camera sees of the play plane (z = 0), with a margin.
    Vec3 centre = projection.screenToWorldPoint({float(width) * 0.5f, float(height) * 0.5f, -projection.position().z});
    Vec3 corner = projection.screenToWorldPoint({0, 0, -projection.position().z});
    if (centre.isFinite() && corner.isFinite()) {
        frame.light.shadowCenter = centre;
        if (!(frame.light.shadowRadius > 0))
            frame.light.shadowRadius = std::clamp(distance(centre, corner) * 1.2f, 5.0f, 200.0f);
    }

    const StepPoses* poses = world.system<StepPoses>();
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        DrawItem d;
        d.mesh = renderer_.primitive(primitiveOf(r->mesh));
        d.world = poses ? poses->drawTransform(*r->gameObject(), frame.alpha) : r->gameObject()->localToWorldMatrix();
        d.color = r->color;
        d.texture = textureFor(r->texture);
        d.flags = (r->castShadows ? DrawFlag::CastShadow : 0u) | (r->receiveShadows ? DrawFlag::ReceiveShadow : 0u) |
                  (r->unlit ? DrawFlag::Unlit : 0u);
        frame.items.push_back(d);
    }
    if (!frame.light.shadows) addShadowDiscs(world, frame);
    for (ParticleEmitter* e : world.findObjectsOfType<ParticleEmitter>()) {
        if (!e->isActiveAndEnabled() || e->particles().empty()) continue;
        ParticleBatch batch;
        batch.texture = textureFor(e->texture);
        batch.additive = e->additive;
        for (const EffectParticle& p : e->particles()) batch.particles.push_back({p.position, e->size, e->colorOf(p), 0});
        frame.particles.push_back(std::move(batch));
    }
    for (BeamRenderer* b : world.findObjectsOfType<BeamRenderer>()) {
        if (!b->isShown()) continue;
        frame.lines.push_back({b->points, b->width, b->color, b->endColor, b->additive});
    }
    for (TrailRenderer* t : world.findObjectsOfType<TrailRenderer>()) {
        if (!t->isActiveAndEnabled() || t->points().size() < 2) continue;
        Trail trail;
        trail.headWidth = t->headWidth;
        trail.tailWidth = t->tailWidth;
        trail.headColor = t->headColor;
        trail.tailColor = t->tailColor;
        for (const TrailPoint& p : t->points()) trail.points.push_back(p.position);
        frame.trails.push_back(std::move(trail));
    }
}

void WorldRenderer::addShadowDiscs(const World& world, RenderFrame& frame) {
    const PhysicsSystem* physics = world.system<PhysicsSystem>();
    if (!physics) return;
    for (GroundShadow* s : world.findObjectsOfType<GroundShadow>()) {
        if (!s->isActiveAndEnabled() || !(s->reach > 0) || !(s->radius > 0) || !std::isfinite(s->lift)) continue;
        const Vec3 foot = s->gameObject()->position();
        RaycastHit hit;
        if (!physics->raycast(foot + Vec3::up() * s->lift, Vec3::down(), hit, s->lift + s->reach, s->layers)) continue;
        // Its height above the ground, from 0 (standing) to 1 (at the end of its reach).
        const float height = std::clamp((hit.distance - s->lift) / s->reach, 0.0f, 1.0f);
        frame.shadowDiscs.push_back(
            {hit.point, hit.normal, s->radius * (1.0f - 0.4f * height), s->opacity * (1.0f - height)});
    }
}

void WorldRenderer::buildUi(const World& world) {
    ui_.clear();
    // Laying out reads the world only; the UI system's signature is not const.
    for (const UiDrawEntry& entry : UiSystem::drawOrder(const_cast<World&>(world))) {
        GameObject* o = entry.object;
        const ScreenRect r = toScreen(entry.rect);
        if (UiImage* image = o->getComponent<UiImage>(); image && image->isActiveAndEnabled())
            ui_.rect(r, image->color, textureFor(image->shownPicture()));
        if (UiRawImage* raw = o->getComponent<UiRawImage>(); raw && raw->isActiveAndEnabled())
            ui_.rect(r, raw->color, textureFor(raw->texture));
        if (UiText* text = o->getComponent<UiText>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
            auto font = text->shownFont();
            if (!font) continue;
            UiTextRun run;
            run.text = text->text;
            run.font = fontFor(font->file());
            run.size = text->fontSize * entry.scale;
            run.color = text->color;
            run.rect = r;
            std::tie(run.hAlign, run.vAlign) = alignmentOf(text->alignment);
            run.wrap = text->wrap;
            ui_.text(std::move(run));
        }
    }
}

void WorldRenderer::render(const World& world, int width, int height) {
    build(world, width, height, frame_);
    renderer_.render(frame_, width, height);
}

WorldRenderer::FrameBuilder WorldRenderer::frameBuilder() {
    auto renderers = std::make_shared<std::unordered_map<Renderer*, std::unique_ptr<WorldRenderer>>>();
    return [renderers](const World& world, Renderer& renderer, int width, int height, RenderFrame& frame) {
        auto& wr = (*renderers)[&renderer];
        if (!wr) wr = std::make_unique<WorldRenderer>(renderer);
        wr->build(world, width, height, frame);
    };
}

}  // namespace leaprun
