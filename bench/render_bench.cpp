// CPU cost of one game frame in the renderer: ~300 world objects, all in view (a quarter of them moved
// in physics steps and drawn interpolated), shadows, a sky with parallax layers, effects and a HUD
// with text. Drawn into an offscreen target over SDL's offscreen driver.
//   PrepareFrame  the renderer's own CPU work: interpolation, culling, batching, effect and UI geometry.
//   SubmitFrame   the GL calls that follow. With Mesa's software renderer (llvmpipe) this includes the
//                 vertex shading, which that driver runs inside the draw calls on this thread; a GPU
//                 driver only queues them.
//   FullFrame     both, and waiting for the rasteriser.
//   WorldFrame    the same kind of frame built from a world of components (camera, 300 mesh
//                 renderers, a canvas with images and texts) by the world renderer, then prepared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/look/mesh_renderer.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/window/window.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {
namespace {

// One size serves the window, the target, the camera's aspect and every submit, so these stay in
// step; the HUD below is placed by hand for 1280x720.
constexpr int kWidth = 1280, kHeight = 720;

// Holds one GL context and one fixed scene for all the benchmarks here. Members go in reverse
// order, so the target and the renderer are destroyed before the window whose context they use.
struct Setup {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<OffscreenTarget> target;
    RenderFrame frame;
    UiDrawList ui;
    std::string error;

    // Each failure returns early and leaves target null with the reason in error, so a benchmark
    // needs to test target alone before it uses anything else.
    Setup() {
        Log::setConsole(false);
        WindowSettings s;
        s.offscreen = true;
        s.width = kWidth;
        s.height = kHeight;
        window = Window::create(s, error);
        if (!window) return;
        // The shader dialect has to match the context the window actually got, so the window is
        // created first.
        renderer = Renderer::create(window->glIsEmbedded() ? ShaderDialect::Embedded300 : ShaderDialect::Desktop330,
                                    error);
        if (!renderer) return;
        target = OffscreenTarget::create(kWidth, kHeight, error);
        buildScene();
    }

    void buildScene() {
        Image checker(32, 32, Color::white());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if ((x / 8 + y / 8) % 2) checker.setPixel(x, y, {0.7f, 0.7f, 0.7f});
        TextureId textures[] = {0, renderer->addTexture(Texture::fromImage(checker)),
                                renderer->addTexture(Texture::fromImage(Image(8, 8, {0.9f, 0.8f, 0.6f})))};
        const Primitive shapes[] = {Primitive::Box,     Primitive::Wedge,    Primitive::Sphere,
                                    Primitive::Capsule, Primitive::Cylinder, Primitive::Quad};
        // The cast makes the aspect a float division, about 1.78; in integers 1280 / 720 would be
        // 1.
        frame.camera = RenderCamera::perspective({0, 2, -18}, Quat::euler(5, 0, 0), 50, float(kWidth) / kHeight, 0.3f, 200);
        frame.light.shadowCenter = {0, 0, 0};
        frame.light.shadowRadius = 25;
        // A grid 30 wide and 10 high, three layers deep. Item 47 is in column 17, row 1, layer 2,
        // so it sits at (2, -3, 2).
        for (int i = 0; i < 300; ++i) {
            DrawItem d;
            d.mesh = renderer->primitive(shapes[i % 6]);
            // The texture changes once per run of six shapes, so all 18 pairs of shape and texture
            // occur. Item 47 takes shape 5, the quad, and texture 7 % 3 = 1, the checker.
            d.texture = textures[(i / 6) % 3];
            Vec3 p{float(i % 30) - 15, float(i / 30) - 4, float(i % 3)};
            d.world = Mat4::trs(p, Quat::euler(0, float(i * 7 % 360), 0), {0.8f, 0.8f, 0.8f});
            // Red rises from 0.4 to 0.998, giving each item its own colour.
            d.color = {0.4f + 0.002f * float(i), 0.6f, 0.8f};
            // 75 of the 300 items get an earlier pose, 0.1 to the left and unturned, so the
            // renderer has two different matrices to blend for each.
            if (i % 4 == 0) {
                d.flags |= DrawFlag::Interpolate;
                d.previousWorld = Mat4::trs(p - Vec3{0.1f, 0, 0}, Quat::identity(), {0.8f, 0.8f, 0.8f});
            }
            frame.items.push_back(d);
        }
        // Strictly between 0 and 1, so interpolated items fall between their two poses rather than
        // on one of them.
        frame.alpha = 0.4f;
        frame.sky.layers = {SkyLayer{0, {0.5f, 0.6f, 0.7f}, 0.1f, 0.2f, 0.4f, 1},
                            SkyLayer{0, {0.3f, 0.45f, 0.4f}, 0.3f, 0.1f, 0.35f, 2}};
        for (int i = 0; i < 4; ++i) {
            BeamLine laser;
            laser.points = {{float(i) * 3 - 6, 5, 0}, {float(i) * 3 - 6, -3, 0}};
            laser.color = laser.endColor = {1, 0.1f, 0.1f};
            frame.lines.push_back(laser);
        }
        ParticleBatch sparks;
        // The integer division i / 10 is meant: it gives whole rows of ten, so particle 37 is at x
        // 2, y 3.
        for (int i = 0; i < 100; ++i) sparks.particles.push_back({{float(i % 10) - 5, float(i / 10), -1}, 0.2f, {1, 0.9f, 0.3f}, float(i)});
        frame.particles = {sparks};
        Trail trail;
        for (int i = 0; i < 30; ++i) trail.points.push_back({-float(i) * 0.2f, 1, -1});
        frame.trails = {trail};

        // The second font has the Chinese glyphs of the first label, which DejaVu Sans lacks.
        FontId font = renderer->loadFont(
            std::vector<std::string>{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
            error);
        for (int i = 0; i < 10; ++i) ui.rect({20.0f + float(i) * 60, 650, 50, 50}, {0, 0, 0, 0.5f}, textures[1]);
        const char* labels[] = {"关卡 12", "Reward for success", "x 1234"};
        for (int i = 0; i < 3; ++i) {
            UiTextRun t;
            t.text = labels[i];
            t.font = font;
            t.size = 28;
            t.rect = {700, 650.0f - float(i) * 40, 500, 40};
            t.hAlign = HAlign::Right;
            ui.text(t);
        }
        // The frame keeps the address of ui, so a Setup must not be copied or moved once its scene
        // is built.
        frame.ui = &ui;
    }
};

// Built on the first call and then shared. Benchmarks call it before their timing loop, so the
// cost of building is not measured, and changes made to the frame carry over to later benchmarks.
Setup& setup() {
    static Setup s;
    return s;
}

void BM_PrepareFrame(benchmark::State& state) {
    Setup& s = setup();
    if (!s.target) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        s.renderer->prepare(s.frame);
        // Makes the compiler assume memory is read here, so it can't drop the writes of a result
        // nothing else uses.
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = s.renderer->stats().instances;
}
BENCHMARK(BM_PrepareFrame)->Unit(benchmark::kMicrosecond);

// Prepares once and submits that same frame repeatedly, so preparation stays out of the time. The
// argument turns shadows on (1) or off (0).
void BM_SubmitFrame(benchmark::State& state) {
    Setup& s = setup();
    if (!s.target) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    s.target->bind();
    // Set before prepare, so preparing and submitting see the same setting.
    s.frame.light.shadows = state.range(0) != 0;
    s.renderer->prepare(s.frame);
    for (auto _ : state) {
        s.renderer->submit(s.frame, kWidth, kHeight);
        state.PauseTiming();
        // Waiting here also keeps one iteration's queued work from slowing the next timed submit.
        s.renderer->finish();  // the rasteriser's work is not submission
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = s.renderer->stats().drawCalls;
    state.counters["objects"] = s.renderer->stats().instances;
    // The frame is shared, so shadows go back on for the benchmarks that follow, even after the
    // run with 0.
    s.frame.light.shadows = true;
}
BENCHMARK(BM_SubmitFrame)->ArgName("shadows")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FullFrame(benchmark::State& state) {
    Setup& s = setup();
    if (!s.target) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    s.target->bind();
    for (auto _ : state) {
        s.renderer->render(s.frame, kWidth, kHeight);
        // Inside the timing here, unlike in SubmitFrame, so the drawing itself is counted.
        s.renderer->finish();
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// Borrows only the renderer from Setup and fills a frame of its own, leaving the shared one
// untouched. Nothing is submitted, so no target is bound, and the world is never stepped, so its
// update cost is not included.
void BM_WorldFrame(benchmark::State& state) {
    Setup& s = setup();
    if (!s.target) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    World world;
    world.setScreenSize({kWidth, kHeight});
    GameObject* cam = world.createObject("Main Camera");
    cam->setTag(Camera::kMainCameraTag);
    cam->setPosition({0, 2, -18});
    cam->addComponent<Camera>();
    const MeshKind kinds[] = {MeshKind::Box, MeshKind::Wedge, MeshKind::Sphere,
                              MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Quad};
    // The same grid, scale and cycle of shapes as the fixed scene, but without its rotations,
    // colours, textures or earlier poses.
    for (int i = 0; i < 300; ++i) {
        GameObject* o = world.createObject("Object");
        o->setPosition({float(i % 30) - 15, float(i / 30) - 4, float(i % 3)});
        o->setLocalScale({0.8f, 0.8f, 0.8f});
        o->addComponent<MeshRenderer>()->mesh = kinds[i % 6];
    }
    // Icons and labels are created as children of this object, which puts them under its canvas.
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<UiRect>();
    for (int i = 0; i < 10; ++i) {
        GameObject* icon = world.createObject("Icon", canvas);
        icon->addComponent<UiRect>()->anchoredPosition = {float(i) * 60 - 300, 300};
        icon->addComponent<UiImage>()->color = {0, 0, 0, 0.5f};
    }
    for (const char* words : {"关卡 12", "Reward for success", "x 1234"}) {
        GameObject* label = world.createObject("Label", canvas);
        label->addComponent<UiRect>()->sizeDelta = {400, 40};
        label->addComponent<UiText>()->text = words;
    }
    WorldRenderer wr(*s.renderer);
    RenderFrame frame;
    for (auto _ : state) {
        wr.build(world, kWidth, kHeight, frame);
        s.renderer->prepare(frame);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = s.renderer->stats().instances;
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leaprun

// Runs the benchmarks in the order they are registered; the first one selected builds the shared
// Setup.
BENCHMARK_MAIN();
