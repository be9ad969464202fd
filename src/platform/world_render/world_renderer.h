#pragma once
// Draws a World through the Renderer: the main camera's view of the mesh renderers, ground shadows,
// particle emitters, beams and trails, then every canvas's widgets (images, raw images, texts) in draw order.
// The drawables come from those enrolled with the world's Drawables, looked up by region: a frame costs
// what is near the view (and the light's shadow box), not the level.
// Pictures and fonts of the content become textures and fonts on first use and are kept while the
// picture lives. Built frames point into this object (their UI list), so it outlives their drawing.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/render_frame.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw_list.h"
#include "platform/world_render/canvas_drawer.h"

namespace leaprun {

class Drawables;
class EffectSystem;
class Picture;

class WorldRenderer {
public:
    // Faces tried after a text's own font, for characters it lacks: Latin, then CJK.
    static const std::vector<std::string>& fallbackFonts();
    // A text's own face, then the fallbacks: the faces a text in `file` is drawn with.
    static std::vector<std::string> fontChain(const std::string& file);

    explicit WorldRenderer(Renderer& renderer)
        : renderer_(renderer), canvases_(renderer, [this](const std::shared_ptr<Picture>& p) { return textureFor(p); }) {}

    // The look of a scene without a SceneLight or a SkyBackdrop of its own.
    DirectionalLight light{.shadowRadius = 0};  // 0: the shadow map fits what the camera sees
    Sky sky{.enabled = false};  // off: the main camera's background colour shows

    // Adds the step pose recorder to the world, so objects moved in physics steps are drawn
    // interpolated. Call it after the physics system has been added.
    void attach(World& world);

    // Fills `frame` (and its UI list, owned here) from the world as it stands, for a picture of
    // width x height pixels. Without a main camera only the UI is drawn.
    void build(const World& world, int width, int height, RenderFrame& frame);
    void render(const World& world, int width, int height);

    // A frame builder for whoever owns the renderer (the window loop, the runner's capture): one
    // WorldRenderer per Renderer it is handed, kept for the builder's life.
    using FrameBuilder = std::function<void(const World&, Renderer&, int width, int height, RenderFrame&)>;
    static FrameBuilder frameBuilder();

private:
    TextureId textureFor(const std::shared_ptr<Picture>& picture);
    struct Sight;
    void buildWorld(const World& world, int width, int height, RenderFrame& frame);
    void applyScene(const World& world, RenderFrame& frame);
    void addMeshes(const World& world, Drawables& drawables, const Sight& sight, RenderFrame& frame);
    void addShadowDiscs(const World& world, Drawables& drawables, const Sight& sight, RenderFrame& frame);
    void addEffects(const EffectSystem& effects, RenderFrame& frame);
    void buildUi(const World& world);

    struct CachedTexture {
        std::weak_ptr<Picture> picture;
        TextureId id = 0;
    };
    Renderer& renderer_;
    std::unordered_map<const Picture*, CachedTexture> textures_;
    CanvasDrawer canvases_;
    UiDrawList ui_;
    RenderFrame frame_;
    struct Shown {
        uint32_t order;
        const Component* component;
    };
    std::vector<Shown> shown_;  // the frame's drawables in view, kept to save allocations
};

}  // namespace leaprun
