// The world pass read back from an offscreen target: orientation, faces, interpolation, shadows,
// batching, and bad items.
#include <gtest/gtest.h>

#include "../window/driver_leak_suppressions.h"
#include "platform/core/log.h"
#include "render_fixture.h"
#include "support/debug_assert.h"

namespace leaprun {
namespace {

using SceneRender = RenderTest;

// Pure colours differ by a full 1 in at least two channels, so the 0.1 tolerance in find cannot
// confuse them.
const Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

// Where the red (+x) and green (+y) boxes appear, found by scanning for their colours.
struct Centroid {
    // Sums of the matching pixels' coordinates during the scan, then their mean; both stay 0 when
    // nothing matches.
    float x = 0, y = 0;
    int count = 0;
};
// Scans the whole picture and averages the positions of pixels within 0.1 of the colour in every
// channel. Rows count from the top, so a smaller y is higher on screen. Callers that rely on the
// position should check count first.
Centroid find(const Image& image, Color c) {
    Centroid out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            Color p = image.pixel(x, y);
            if (std::fabs(p.r - c.r) < 0.1f && std::fabs(p.g - c.g) < 0.1f && std::fabs(p.b - c.b) < 0.1f) {
                out.x += float(x);
                out.y += float(y);
                ++out.count;
            }
        }
    // Skips the division when no pixel matched.
    if (out.count) {
        out.x /= float(out.count);
        out.y /= float(out.count);
    }
    return out;
}

TEST_F(SceneRender, PlusXIsRightAndPlusYIsUpWithEitherProjection) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        RenderFrame f = plainFrame(ortho);
        f.items = {item(Primitive::Box, {3, 0, 0}, kRed), item(Primitive::Box, {0, 3, 0}, kGreen),
                   item(Primitive::Box, {-3, 0, 0}, kBlue)};
        Image image = draw(f);
        Centroid red = find(image, kRed), green = find(image, kGreen), blue = find(image, kBlue);
        // The counts must be checked before the positions: a missing blue box would give x = 0 and
        // still pass the "left of centre" test below.
        ASSERT_GT(red.count, 20);
        ASSERT_GT(green.count, 20);
        ASSERT_GT(blue.count, 20);
        const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
        EXPECT_GT(red.x, cx + 10);
        EXPECT_NEAR(red.y, cy, 3);
        EXPECT_LT(blue.x, cx - 10);
        EXPECT_NEAR(green.x, cx, 3);
        EXPECT_LT(green.y, cy - 10);  // picture rows count from the top
        // The projection helper agrees with what was drawn.
        Vec3 s = f.camera.worldToScreen({3, 0, 0}, kWidth, kHeight);
        EXPECT_NEAR(s.x, red.x, 2);
        // worldToScreen counts y from the bottom and image rows count from the top, hence the
        // subtraction from the height.
        EXPECT_NEAR(float(kHeight) - s.y, red.y, 2);
    }
}

// Lit from the camera with no ambient light, a primitive shows its front faces brightly; a wrong
// triangle order would cull them and show the unlit inside of the far side instead.
TEST_F(SceneRender, EveryPrimitiveShowsItsLitFrontFaces) {
    struct Case {
        Primitive primitive;
        Vec3 probe;  // a point on the near surface, relative to the centre
    };
    const Case cases[] = {{Primitive::Box, {0, 0, 0}},      {Primitive::Wedge, {0.3f, -0.3f, 0}},
                          {Primitive::Sphere, {0, 0, 0}},   {Primitive::Capsule, {0, 0.5f, 0}},
                          {Primitive::Cylinder, {0, 0, 0}}, {Primitive::Quad, {0, 0, 0}}};
    // Mirrored (a character flipped to face the other way) turns the triangles' order on screen.
    for (float mirror : {1.0f, -1.0f})
        for (const Case& c : cases) {
            SCOPED_TRACE(str(int(c.primitive), mirror < 0 ? " mirrored" : ""));
            RenderFrame f = plainFrame();
            // A negative x scale mirrors the shape and reverses its winding, so culling has to
            // allow for it. The light shines along the view direction, so surfaces facing the
            // camera are lit fully.
            f.items = {item(c.primitive, {0, 0, 0}, Color::white(), DrawFlag::Default, {3 * mirror, 3, 3})};
            Image image = draw(f);
            // The probe follows the item's mirroring here and its scale of 3 in the next line: the
            // wedge's (0.3, -0.3, 0) becomes (0.9, -0.9, 0), or (-0.9, -0.9, 0) when mirrored.
            Vec3 probe{c.probe.x * mirror, c.probe.y, c.probe.z};
            EXPECT_GT(at(image, f.camera, probe * 3).r, 0.8f);
            // At 10 units the picture is about 15.4 units wide, so x = 7 is still inside it (near
            // column 152) but well clear of the shape, and must show the background.
            EXPECT_TRUE(near(at(image, f.camera, {7, 0, 0}), Color::black()));
        }
}

TEST_F(SceneRender, PhysicsMovedObjectsAreDrawnBetweenTheirLastTwoSteps) {
    RenderFrame f = plainFrame();
    // Unlit keeps the box pure red whatever the light does, which find depends on.
    DrawItem d = item(Primitive::Box, {2, 0, 0}, kRed, DrawFlag::Unlit | DrawFlag::Interpolate);
    d.previousWorld = Mat4::trs({-2, 0, 0}, Quat::identity(), Vec3::one());
    f.items = {d};
    // Alpha 0 gives the previous place, 1 the current one, and 0.5 the midpoint of -2 and 2, which
    // is 0.
    for (auto [alpha, x] : {std::pair{0.0f, -2.0f}, {0.5f, 0.0f}, {1.0f, 2.0f}}) {
        f.alpha = alpha;
        Image image = draw(f);
        Vec3 s = f.camera.worldToScreen({x, 0, 0}, kWidth, kHeight);
        // One unit is about 10 pixels here, so a box drawn at the wrong step would miss by 20 or
        // more.
        EXPECT_NEAR(find(image, kRed).x, s.x, 2) << "alpha " << alpha;
    }
}

TEST_F(SceneRender, CastersDarkenWhatIsBelowThemOnlyWithShadowsOn) {
    RenderFrame f = plainFrame();
    // Pitched down 30 degrees from a height of 6, the camera looks at the floor close to the
    // origin, so both probe points are in view.
    f.camera = RenderCamera::perspective({0, 6, -10}, Quat::euler(30, 0, 0), 60, float(kWidth) / kHeight, 0.1f, 100);
    // Almost straight down, so each shadow falls directly below its caster: from a height of 2.5
    // it shifts by only 0.0025.
    f.light.direction = {0, -1, 0.001f};
    // Ambient light still reaches shadowed places, so a white floor in shadow stays near 0.2,
    // under the 0.4 limit below.
    f.light.ambient = {0.2f, 0.2f, 0.2f};
    f.light.shadowRadius = 8;
    const Vec3 under{0, 0, 0}, aside{3, 0, 0};  // on the floor's top face
    // Round primitives cast from coarser stand-ins; each must still shade the floor under it.
    for (Primitive caster : {Primitive::Box, Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder}) {
        // One unit high and centred at y = -0.5, the floor has its top face at y = 0, where both
        // probe points lie.
        f.items = {item(Primitive::Box, {0, -0.5f, 0}, Color::white(), DrawFlag::Default, {12, 1, 12}),
                   item(caster, {0, 2.5f, 0}, Color::white(), DrawFlag::Default)};
        for (bool shadows : {true, false}) {
            // The same scene without shadows is the control: the spot under the caster must then
            // be bright, so the darkness really comes from the shadow map.
            f.light.shadows = shadows;
            Image image = draw(f);
            Color shaded = at(image, f.camera, under), lit = at(image, f.camera, aside);
            EXPECT_GT(lit.r, 0.9f) << int(caster);
            if (shadows) EXPECT_LT(shaded.r, 0.4f) << int(caster);
            else EXPECT_GT(shaded.r, 0.9f) << int(caster);
        }
    }
}

TEST_F(SceneRender, ObjectsOutOfViewAreSkippedButStillCastShadowsIntoIt) {
    RenderFrame f = plainFrame();
    // Looking down at 30 degrees with a 60 degree view: the top edge of the view is level at y = 6.
    f.camera = RenderCamera::perspective({0, 6, -10}, Quat::euler(30, 0, 0), 60, float(kWidth) / kHeight, 0.1f, 100);
    f.light.direction = {0, -1, 0.001f};
    f.light.ambient = {0.2f, 0.2f, 0.2f};
    f.light.shadows = true;
    f.light.shadowRadius = 8;
    // Only the floor is in view. The box at y = 12 hangs above the top edge but over the origin,
    // and being 2 wide it shades x from -1 to 1, leaving the probe at x = 3 lit. The sphere is far
    // off to the side.
    f.items = {item(Primitive::Box, {0, -0.5f, 0}, Color::white(), DrawFlag::Default, {12, 1, 12}),
               item(Primitive::Box, {0, 12, 0}, Color::white(), DrawFlag::Default, {2, 1, 2}),
               item(Primitive::Sphere, {1000, 0, 0}, Color::white(), DrawFlag::Default)};
    Image image = draw(f);
    // Counts what the view pass drew: the box above is left out even though its shadow must appear
    // in the next check.
    EXPECT_EQ(renderer->stats().instances, 1);
    EXPECT_LT(at(image, f.camera, {0, 0, 0}).r, 0.4f);
    EXPECT_GT(at(image, f.camera, {3, 0, 0}).r, 0.9f);
}

TEST_F(SceneRender, ThreeHundredObjectsShareFewInstancedDraws) {
    RenderFrame f = plainFrame();
    const Primitive shapes[] = {Primitive::Box, Primitive::Sphere, Primitive::Capsule};
    // Shapes alternate from item to item, so few draws are possible only if the renderer groups
    // them by mesh. The 20 by 15 grid spans x -10 to 9 and y -7 to 7 at z = 5, all inside the
    // view, so nothing is culled and all 300 count.
    for (int i = 0; i < 300; ++i)
        f.items.push_back(item(shapes[i % 3], {float(i % 20) - 10, float(i / 20) - 7, 5}, kRed, DrawFlag::Default,
                               {0.4f, 0.4f, 0.4f}));
    f.light.shadows = true;
    // Only the statistics of this render matter, so the picture is dropped.
    draw(f);
    EXPECT_EQ(renderer->stats().glError, 0u);
    EXPECT_EQ(renderer->stats().instances, 300);
    EXPECT_EQ(renderer->stats().drawCalls, 6);  // each mesh once in the shadow map and once on screen
}

TEST_F(SceneRender, BlendedObjectsShowWhatIsBehindThem) {
    RenderFrame f = plainFrame();
    // The opaque blue quad is farther away, at z = 1, and the half-transparent red one is in
    // front: 0.5 of red over blue gives (0.5, 0, 0.5).
    f.items = {item(Primitive::Quad, {0, 0, 1}, kBlue, DrawFlag::Unlit, {4, 4, 1}),
               item(Primitive::Quad, {0, 0, 0}, {1, 0, 0, 0.5f}, DrawFlag::Unlit, {4, 4, 1})};
    Color mixed = at(draw(f), f.camera, {0, 0, 0});
    EXPECT_NEAR(mixed.r, 0.5f, 0.05f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.05f);
}

TEST_F(SceneRender, BadItemsAreSkippedAndBadMeshesRefused) {
    RenderFrame f = plainFrame();
    // The two bad items come before the good one, so the green box also proves that skipping them
    // does not end the drawing of the list.
    DrawItem nan = item(Primitive::Box, {0, 0, 0}, kRed);
    nan.world.m[3][0] = std::nanf("");
    DrawItem unknown = item(Primitive::Box, {0, 0, 0}, kRed);
    unknown.mesh = 999;
    f.items = {nan, unknown, item(Primitive::Box, {3, 0, 0}, kGreen)};
    Image image = draw(f);
    EXPECT_TRUE(near(at(image, f.camera, {0, 0, 0}), Color::black()));
    EXPECT_TRUE(near(at(image, f.camera, {3, 0, 0}), kGreen));

    MeshData broken = makeBox();
    // Three indices are added so that the list still holds whole triangles, leaving the
    // out-of-range 10000 as the only thing wrong.
    broken.indices.push_back(10000);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    std::string error;
    EXPECT_EQ(renderer->createMesh(broken, error), 0u);
    EXPECT_NE(error.find("past the"), std::string::npos) << error;
    EXPECT_EQ(renderer->createMesh(MeshData{}, error), 0u);
    // A valid mesh after two refusals shows that they leave the renderer usable; id 0 means
    // failure.
    MeshData good = makeCapsule(0.3f, 1.5f);
    EXPECT_NE(renderer->createMesh(good, error), 0u);
}

TEST_F(SceneRender, TheSameShadersRunOnGles3) {
    std::string error;
    WindowSettings s;
    s.offscreen = true;
    s.embeddedGl = true;
    s.width = 64;
    s.height = 64;
    auto es = Window::create(s, error);
    ASSERT_TRUE(es) << error;
    pinGlDriverLibraries();
    ASSERT_TRUE(es->glIsEmbedded()) << es->glVersion();
    {
        // The renderer and target live in this inner block so that they are destroyed before
        // es.reset() takes away the context that owns their GL objects.
        auto r = Renderer::create(ShaderDialect::Embedded300, error);
        ASSERT_TRUE(r) << error;
        auto t = OffscreenTarget::create(64, 64, error);
        ASSERT_TRUE(t) << error;
        RenderFrame f = plainFrame();
        f.light.shadows = true;
        // Built by hand because item() takes mesh ids from the fixture's renderer, and this one
        // must come from r.
        DrawItem d;
        d.mesh = r->primitive(Primitive::Box);
        d.world = Mat4::trs({3, 0, 0}, Quat::identity(), Vec3::one());
        d.color = kRed;
        f.items = {d};
        // Every pass runs: sky with a layer, effects and text as well.
        f.sky.enabled = true;
        // The sky and its layer are black and the other effects lie away from the two probed
        // pixels, so brightness there can come only from the box.
        f.sky.top = f.sky.bottom = Color::black();
        f.sky.layers = {SkyLayer{0, Color::black(), 0.5f, 0, 0.2f, 1}};
        BeamLine beam;
        beam.points = {{-4, 4, 0}, {4, 4, 0}};
        f.lines = {beam};
        f.particles = {ParticleBatch{{Particle{{-3, -3, 0}, 1, Color::white(), 0}}, 0, false}};
        UiDrawList ui;
        UiTextRun text;
        text.text = "关卡 12";
        text.font = r->loadFont(std::vector<std::string>{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                         "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
                                error);
        ASSERT_NE(text.font, 0u) << error;
        text.rect = {0, 0, 64, 16};
        ui.text(text);
        // The frame holds only a pointer, so ui has to outlive the render call.
        f.ui = &ui;
        t->bind();
        r->render(f, 64, 64);
        EXPECT_EQ(r->stats().glError, 0u);
        // Shows that the label really produced geometry; otherwise a UI pass with nothing to draw
        // would also report no GL error.
        EXPECT_GT(r->stats().uiVertices, 0);
        Image image = t->read();
        // x = 3 lands near column 44 of 64, so the mirrored probe below reads near column 19.
        Vec3 p = f.camera.worldToScreen({3, 0, 0}, 64, 64);
        EXPECT_GT(image.pixel(int(p.x), 63 - int(p.y)).r, 0.5f);
        EXPECT_LT(image.pixel(int(64 - p.x), 63 - int(p.y)).r, 0.1f);  // mirrored place stays dark
    }
    // The fixture's window is made current again by SetUp before the next test draws.
    es.reset();
}

// Prepared batches point into the frame's lists, so another frame cannot be submitted with them.
TEST_F(SceneRender, SubmittingAFrameThatWasNotPreparedStopsADebugBuild) {
    // Both frames have the same content, so the assertion must tell them apart by identity, not by
    // comparing values.
    LEAPRUN_EXPECT_ASSERT(
        {
            RenderFrame prepared = plainFrame();
            RenderFrame other = plainFrame();
            renderer->prepare(prepared);
            renderer->submit(other, 64, 64);
        },
        "submit draws the frame prepare was last given");
}

}  // namespace
}  // namespace leaprun
