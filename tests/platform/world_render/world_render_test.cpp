// A world drawn as the game sees it: the main camera's view of mesh renderers and effects, canvas
// widgets on top, and objects moved in physics steps drawn between their steps.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "../window/driver_leak_suppressions.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/look/beam_renderer.h"
#include "platform/look/drawables.h"
#include "platform/look/ground_shadow.h"
#include "platform/look/mesh_renderer.h"
#include "platform/look/scene_light.h"
#include "platform/look/sky_backdrop.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/offscreen_target.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_motion.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/window/window.h"
#include "platform/world_render/canvas_drawer.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {
namespace {

constexpr int kWidth = 160, kHeight = 120;

// Moves its object one unit along x in every physics step.
class StepMover final : public Component {
public:
    void onPhysicsStep() override { gameObject()->translate({1, 0, 0}); }
};
LEAPRUN_COMPONENT(StepMover);

class WorldRenderTest : public ::testing::Test {
protected:
    // One offscreen context for the program; never freed, as the GL driver stays loaded until exit
    // (see driver_leak_suppressions.h).
    static void SetUpTestSuite() {
        if (worldRenderer) return;
        std::string error;
        WindowSettings s;
        s.offscreen = true;
        s.width = kWidth;
        s.height = kHeight;
        window = Window::create(s, error).release();
        ASSERT_TRUE(window) << error;
        pinGlDriverLibraries();
        renderer = Renderer::create(ShaderDialect::Desktop330, error).release();
        ASSERT_TRUE(renderer) << error;
        target = OffscreenTarget::create(kWidth, kHeight, error).release();
        ASSERT_TRUE(target) << error;
        worldRenderer = new WorldRenderer(*renderer);
    }
    // The rasteriser's threads must be idle when the leak check stops them at exit.
    static void TearDownTestSuite() {
        if (renderer) renderer->finish();
    }
    void SetUp() override {
        ASSERT_TRUE(worldRenderer);
        world.setScreenSize({kWidth, kHeight});
        GameObject* cam = world.createObject("Main Camera");
        cam->setTag(Camera::kMainCameraTag);
        cam->setPosition({0, 0, -10});
        cam->addComponent<Camera>()->backgroundColor = Color::black();
    }
    MeshRenderer* mesh(const char* name, Vec3 at, Color color) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        MeshRenderer* r = o->addComponent<MeshRenderer>();
        r->color = color;
        r->unlit = true;
        return r;
    }
    Color at(const Image& image, Vec3 worldPoint) {
        Vec3 s = Camera::main(world)->worldToScreenPoint(worldPoint);
        return image.pixel(int(s.x), kHeight - 1 - int(s.y));
    }
    Image draw() {
        target->bind();
        worldRenderer->render(world, kWidth, kHeight);
        return target->read();
    }
    static inline Window* window = nullptr;
    static inline Renderer* renderer = nullptr;
    static inline OffscreenTarget* target = nullptr;
    static inline WorldRenderer* worldRenderer = nullptr;
    World world;
};

TEST_F(WorldRenderTest, TheMainCameraSeesMeshesAndEffectsTheLeftHandedWay) {
    mesh("Right", {3, 0, 0}, {1, 0, 0});
    mesh("Up", {0, 3, 0}, {0, 1, 0})->mesh = MeshKind::Sphere;
    BeamRenderer* beam = world.createObject("Laser")->addComponent<BeamRenderer>();
    beam->points = {{-5, -3, 0}, {5, -3, 0}};
    beam->width = 0.5f;
    beam->color = beam->endColor = {0, 0, 1};
    Image image = draw();
    EXPECT_EQ(at(image, {3, 0, 0}), Color(1, 0, 0));
    EXPECT_EQ(at(image, {-3, 0, 0}), Color::black());
    EXPECT_EQ(at(image, {0, 3, 0}), Color(0, 1, 0));
    EXPECT_GT(at(image, {0, -3, 0}).b, 0.9f);  // the beam's soft edges fade only its sides
    Vec3 right = Camera::main(world)->worldToScreenPoint({3, 0, 0});
    EXPECT_GT(right.x, kWidth / 2);

    // Switched off, inactive or without a main camera, nothing of the world is drawn.
    world.find("Right")->setActive(false);
    beam->visible = false;
    image = draw();
    EXPECT_EQ(at(image, {3, 0, 0}), Color::black());
    EXPECT_EQ(at(image, {0, -3, 0}), Color::black());
    Vec3 up = Camera::main(world)->worldToScreenPoint({0, 3, 0});
    world.find("Main Camera")->setTag("Untagged");
    EXPECT_NE(draw().pixel(int(up.x), kHeight - 1 - int(up.y)), Color(0, 1, 0));
}

TEST_F(WorldRenderTest, CanvasWidgetsDrawOverTheWorldInChineseAndEnglish) {
    mesh("Behind", {0, 0, 0}, {1, 0, 0})->gameObject()->setLocalScale({20, 20, 1});
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>()->scaleWithScreenSize = false;
    canvas->addComponent<UiRect>();
    GameObject* panel = world.createObject("Panel", canvas);
    UiRect* pr = panel->addComponent<UiRect>();
    pr->anchorMin = pr->anchorMax = pr->pivot = {0, 0};
    pr->sizeDelta = {40, 30};
    std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    panel->addComponent<UiImage>()->picture = Picture::fromPixels("blue", 2, 2, blue);
    for (auto [name, words, y] : {std::tuple{"Title", "关卡 12", 80.0f}, {"Toast", "Reward for success", 40.0f}}) {
        GameObject* label = world.createObject(name, canvas);
        UiRect* lr = label->addComponent<UiRect>();
        lr->anchorMin = lr->anchorMax = lr->pivot = {0, 0};
        lr->anchoredPosition = {0, y};
        lr->sizeDelta = {160, 30};
        UiText* text = label->addComponent<UiText>();
        text->text = words;
        text->color = Color::white();
        text->fontSize = 16;
    }
    Image image = draw();
    EXPECT_EQ(image.pixel(10, kHeight - 1 - 10), Color(0, 0, 1));  // the panel at the bottom left
    for (float y : {80.0f, 40.0f}) {
        int white = 0;
        for (int row = int(y); row < int(y) + 30; ++row)
            for (int x = 0; x < kWidth; ++x) white += image.pixel(x, kHeight - 1 - row).g > 0.6f;
        EXPECT_GT(white, 30) << "label at " << y;
    }
}

TEST_F(WorldRenderTest, TheFocusedButtonIsFramedInTheStarColourUntilAPointerIsUsed) {
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>()->scaleWithScreenSize = false;
    canvas->addComponent<UiRect>();
    canvas->addComponent<UiPanel>();
    GameObject* ok = world.createObject("Ok", canvas);
    UiRect* r = ok->addComponent<UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = {40, 40};
    r->sizeDelta = {40, 30};
    std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ok->addComponent<UiImage>()->picture = Picture::fromPixels("blue", 2, 2, blue);
    ok->addComponent<UiButton>();
    world.frame(0);
    auto pixel = [](const Image& image, int x, int y) { return image.pixel(x, kHeight - 1 - y); };
    const Color star(1, 0.92f, 0.016f);
    auto near = [](Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.02f; };
    Image image = draw();
    for (auto [x, y] : {std::pair{37, 50}, {82, 50}, {60, 37}, {60, 72}, {37, 37}})
        EXPECT_TRUE(near(pixel(image, x, y), star)) << "4 pixels round the button, at " << x << "," << y;
    EXPECT_EQ(pixel(image, 60, 55), Color(0, 0, 1)) << "the face as it is";
    EXPECT_EQ(pixel(image, 34, 50), Color::black()) << "no wider than 4 pixels";

    InputEvent press;
    press.kind = InputEvent::Kind::PointerDown;
    press.position = {150, 110};
    world.input().queue(press);
    world.frame(0);
    image = draw();
    EXPECT_EQ(pixel(image, 37, 50), Color::black());
}

// A widget at a pixel rectangle on a canvas of one pixel per unit.
GameObject* widget(World& world, GameObject* parent, const char* name, PixelRect r) {
    GameObject* o = world.createObject(name, parent);
    UiRect* rect = o->addComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->anchoredPosition = {r.x, r.y};
    rect->sizeDelta = {r.width, r.height};
    return o;
}

GameObject* pixelCanvas(World& world) {
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>()->scaleWithScreenSize = false;
    canvas->addComponent<UiRect>();
    return canvas;
}

// A nine-slice panel keeps its corners at their size (the picture's border over its pixels per unit)
// however far it is stretched, and its outset (a shadow) reaches past the widget's rectangle.
TEST_F(WorldRenderTest, SlicedPicturesKeepTheirCornersAtAnyStretchAndReachPastTheirRectangle) {
    // 16 x 16 at 2 pixels per unit: a red 4-pixel frame round a green middle, a 2-pixel blue outset; the
    // border takes one green pixel more than the frame, so filtering at the slices' seams blends alike.
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool outset = x < 2 || y < 2 || x >= 14 || y >= 14;
            const bool frame = x < 6 || y < 6 || x >= 10 || y >= 10;
            const uint8_t c[4] = {uint8_t(frame && !outset ? 255 : 0), uint8_t(!frame ? 255 : 0), uint8_t(outset ? 255 : 0), 255};
            std::copy(c, c + 4, px.begin() + (y * 16 + x) * 4);
        }
    PictureLayout layout{2, {7, 7, 7, 7}, {2, 2, 2, 2}};
    auto panel = Picture::fromPixels("panel", 16, 16, px, layout);
    ASSERT_TRUE(panel);
    GameObject* canvas = pixelCanvas(world);
    for (float width : {20.0f, 120.0f}) {
        SCOPED_TRACE(width);
        GameObject* o = widget(world, canvas, "Panel", {20, 40, width, 40});
        o->addComponent<UiImage>()->picture = panel;
        Image image = draw();
        auto ui = [&](float x, float y) { return image.pixel(int(x), kHeight - 1 - int(y)); };
        // The frame is 2 screen pixels (4 picture pixels at 2 to a unit) whatever the width; the middle
        // is green a little inside it (filtering blends the texels where the slices meet).
        const float mid = 20 + width / 2;
        for (float x : {20.5f, 21.5f, 20 + width - 1.5f, 20 + width - 0.5f}) EXPECT_EQ(ui(x, 60), Color(1, 0, 0)) << x;
        for (float y : {40.5f, 41.5f, 78.5f, 79.5f}) EXPECT_EQ(ui(mid, y), Color(1, 0, 0)) << y;
        EXPECT_EQ(ui(25, 60), Color(0, 1, 0));
        EXPECT_EQ(ui(20 + width - 5, 60), Color(0, 1, 0));
        EXPECT_EQ(ui(mid, 45), Color(0, 1, 0));
        // The outset: one screen pixel outside the rectangle on every side.
        EXPECT_EQ(ui(19.5f, 60), Color(0, 0, 1));
        EXPECT_EQ(ui(20 + width + 0.5f, 60), Color(0, 0, 1));
        EXPECT_EQ(ui(18.5f, 60), Color::black());
        world.destroy(o);
        world.frame(0);
    }
}

// HUD text is white with a dark outline: both are drawn, the outline round the letters, not over them.
TEST_F(WorldRenderTest, OutlinedTextDrawsItsOutlineUnderItsLetters) {
    GameObject* canvas = pixelCanvas(world);
    GameObject* back = widget(world, canvas, "Sky", {0, 0, float(kWidth), float(kHeight)});
    back->addComponent<UiImage>()->color = {0.3f, 0.5f, 0.9f};
    UiText* text = widget(world, canvas, "Count", {0, 30, float(kWidth), 60})->addComponent<UiText>();
    text->text = "x128";
    text->fontSize = 40;
    text->color = Color::white();
    auto count = [&](const Image& image) {
        int white = 0, dark = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Color c = image.pixel(x, y);
                white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
                dark += c.r < 0.12f && c.g < 0.12f && c.b < 0.12f;
            }
        return std::pair{white, dark};
    };
    const auto [plainWhite, plainDark] = count(draw());
    EXPECT_GT(plainWhite, 100);
    EXPECT_EQ(plainDark, 0);
    text->outlineColor = Color::black();
    text->outlineWidth = 2;
    const auto [white, dark] = count(draw());
    EXPECT_GT(dark, plainWhite / 2) << "an outline round every letter";
    EXPECT_GT(white, plainWhite * 3 / 4) << "the letters stay white on top";
}

// Motions are drawn: a pressed button is squeezed while the world is paused, and a card that has just
// been shown is not drawn at all before it fades in.
TEST_F(WorldRenderTest, MotionsScaleAndFadeWhatIsDrawn) {
    world.setFixedFrameTime(1.0f / 60);
    world.setTimeScale(0);
    GameObject* canvas = pixelCanvas(world);
    GameObject* button = widget(world, canvas, "Button", {30, 30, 100, 60});
    button->getComponent<UiRect>()->pivot = {0.5f, 0.5f};
    button->getComponent<UiRect>()->anchoredPosition = {80, 60};
    button->addComponent<UiImage>()->color = {1, 0, 0};
    button->addComponent<UiButton>();
    button->addComponent<UiMotion>();
    world.frame(1.0f / 60);
    auto redColumns = [&](const Image& image) {
        int n = 0;
        for (int x = 0; x < kWidth; ++x) n += image.pixel(x, kHeight / 2).r > 0.9f;
        return n;
    };
    EXPECT_EQ(redColumns(draw()), 100);
    world.input().queue({InputEvent::Kind::PointerDown, Key::Unknown, {80, 60}, 0, true});
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    EXPECT_EQ(redColumns(draw()), 94);

    GameObject* card = widget(world, canvas, "Card", {0, 0, float(kWidth), float(kHeight)});
    card->setActive(false);
    card->addComponent<UiImage>()->color = {0, 1, 0};
    card->addComponent<UiMotion>()->kind = UiMotionKind::Show;
    card->setActive(true);
    EXPECT_EQ(draw().pixel(2, 2), Color::black());
    for (int i = 0; i < 15; ++i) world.frame(1.0f / 60);
    EXPECT_EQ(draw().pixel(2, 2), Color(0, 1, 0));
}

// When a scene's pictures are gone and the atlas has no room for the next scene's, the pages start over
// with the pictures still alive: every widget keeps drawing its own picture, across the change too.
TEST_F(WorldRenderTest, TheUiAtlasStartsOverWhenGonePicturesHoldItsRoom) {
    auto solid = [](const char* name, Color c) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 20 * 40; ++i)
            px.insert(px.end(), {uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255), 255});
        return Picture::fromPixels(name, 20, 40, px);
    };
    // One 64-texel page: room for two pictures of 20 x 40 and their gutters side by side, not three.
    int ownTextures = 0;
    CanvasDrawer drawer(
        *renderer,
        [&](const std::shared_ptr<Picture>& p) {
            ++ownTextures;
            return renderer->addTexture(Texture::fromRgba(p->width(), p->height(), p->pixels().data()));
        },
        64, 1);
    GameObject* canvas = pixelCanvas(world);
    UiImage* kept = widget(world, canvas, "Kept", {10, 10, 30, 30})->addComponent<UiImage>();
    kept->picture = solid("blue", {0, 0, 1});
    UiImage* shown = widget(world, canvas, "Shown", {60, 10, 30, 30})->addComponent<UiImage>();
    shown->picture = solid("red", {1, 0, 0});
    auto frame = [&] {
        UiDrawList ui;
        drawer.build(world, ui);
        RenderFrame f;
        f.ui = &ui;
        target->bind();
        renderer->render(f, kWidth, kHeight);
        Image image = target->read();
        return std::pair{image.pixel(25, kHeight - 1 - 25), image.pixel(75, kHeight - 1 - 25)};
    };
    EXPECT_EQ(frame(), (std::pair{Color(0, 0, 1), Color(1, 0, 0)}));
    EXPECT_EQ(drawer.atlas().pages(), 1);
    // The red picture goes with its scene; a green one takes its widget, and finds no room at first.
    shown->picture = solid("green", {0, 1, 0});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), (std::pair{Color(0, 0, 1), Color(0, 1, 0)})) << i;
    EXPECT_EQ(ownTextures, 1) << "a texture of its own for the one frame the pages were full";
    EXPECT_EQ(drawer.atlas().pages(), 1);
    UiDrawList ui;
    drawer.build(world, ui);
    ASSERT_EQ(ui.commands().size(), 2u);
    EXPECT_EQ(ui.commands()[0].texture, ui.commands()[1].texture) << "both from the atlas page";
}

// A picture shown at half its pixels or less is stored halved (halved twice at a quarter), each texel
// the alpha-weighted mean of the pixels it stands for, so the transparent pixels of a soft edge do not
// darken it; on screen it covers what it covers whole.
TEST_F(WorldRenderTest, PicturesShownSmallAreStoredSmallWithoutDarkeningTheirEdges) {
    // 8 x 8: in every 2 x 2 block one transparent black pixel and three opaque red ones.
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t v = x % 2 == 0 && y % 2 == 0 ? 0 : 255;
            px.insert(px.end(), {v, 0, 0, v});
        }
    CanvasDrawer drawer(
        *renderer,
        [&](const std::shared_ptr<Picture>& p) {
            return renderer->addTexture(Texture::fromRgba(p->width(), p->height(), p->pixels().data()));
        },
        64, 1);
    GameObject* canvas = pixelCanvas(world);
    UiImage* image = widget(world, canvas, "Picture", {20, 20, 40, 40})->addComponent<UiImage>();
    struct Case {
        float pixelsPerUnit;  // on a canvas of one pixel per unit: shown at 1 / this of its pixels
        float texels;         // across, as stored
    };
    for (const Case c : {Case{1, 8}, Case{2, 4}, Case{4, 2}}) {
        SCOPED_TRACE(c.pixelsPerUnit);
        image->picture = Picture::fromPixels("blocks", 8, 8, px, {c.pixelsPerUnit, {}, {}});
        UiDrawList ui;
        drawer.build(world, ui);
        ASSERT_EQ(ui.commands().size(), 1u);
        const UiCommand& cmd = ui.commands()[0];
        EXPECT_NEAR((cmd.uv.u1 - cmd.uv.u0) * 64, c.texels, 1e-3f);
        EXPECT_EQ(std::pair(cmd.rect.width, cmd.rect.height), std::pair(40.0f, 40.0f));
        if (c.texels == 8) continue;  // whole, magnified: holes and red alternate
        RenderFrame f;
        f.ui = &ui;
        f.clearColor = Color::black();
        f.sky.enabled = false;
        target->bind();
        renderer->render(f, kWidth, kHeight);
        const Color mid = target->read().pixel(40, kHeight - 1 - 40);
        // Red at three quarters' cover over black; a plain mean would darken it to 0.56.
        EXPECT_NEAR(mid.r, 0.75f, 0.02f);
        EXPECT_NEAR(mid.g + mid.b, 0, 0.01f);
    }
}

// A picture that finds the pages full of a gone scene's pictures draws from a texture of its own for a
// frame; when the pages start over it is packed at the size the screen asked for, not whole.
TEST_F(WorldRenderTest, APictureRepackedAfterAFullFrameKeepsItsHalvedSize) {
    auto solid = [](const char* name, int side, float pixelsPerUnit) {
        return Picture::fromPixels(name, side, side, std::vector<uint8_t>(size_t(side * side * 4), 255),
                                   {pixelsPerUnit, {}, {}});
    };
    CanvasDrawer drawer(
        *renderer,
        [&](const std::shared_ptr<Picture>& p) {
            return renderer->addTexture(Texture::fromRgba(p->width(), p->height(), p->pixels().data()));
        },
        64, 1);
    GameObject* canvas = pixelCanvas(world);
    UiImage* image = widget(world, canvas, "Picture", {10, 10, 30, 30})->addComponent<UiImage>();
    image->picture = solid("old", 40, 1);
    UiDrawList ui;
    drawer.build(world, ui);
    // 60 x 60 at 2 to a unit, halved to 30 x 30: no room beside the old one's 40 x 40 on the 64-texel page.
    image->picture = solid("new", 60, 2);
    for (int frame = 0; frame < 3; ++frame) drawer.build(world, ui);
    ASSERT_EQ(ui.commands().size(), 1u);
    const UiCommand& cmd = ui.commands()[0];
    EXPECT_NEAR((cmd.uv.u1 - cmd.uv.u0) * 64, 30, 1e-3f) << "packed halved, as drawn";
    EXPECT_EQ(drawer.atlas().pages(), 1);
}

TEST_F(WorldRenderTest, ObjectsMovedInPhysicsStepsAreDrawnBetweenSteps) {
    MeshRenderer* r = mesh("Mover", {-2, 0, 0}, {1, 0, 0});
    r->gameObject()->addComponent<StepMover>();
    worldRenderer->attach(world);
    world.setFixedFrameTime(0.035f);
    world.frame(0.035f);  // one step (x = -1), 0.015 s left over
    world.frame(0.035f);  // two more (x = 1), 0.01 s left: half a step
    ASSERT_NEAR(r->gameObject()->position().x, 1, 1e-5f);
    ASSERT_NEAR(world.time().physicsAlpha, 0.5f, 1e-3f);
    // Drawn half way through the last step, from 0 to 1: covering 0..1 instead of 0.5..1.5.
    Image image = draw();
    EXPECT_EQ(at(image, {0.1f, 0, 0}), Color(1, 0, 0));
    EXPECT_EQ(at(image, {1.4f, 0, 0}), Color::black());
    // Moved outside the steps, it is drawn where it is.
    r->gameObject()->setPosition({-3, 0, 0});
    image = draw();
    EXPECT_EQ(at(image, {-3, 0, 0}), Color(1, 0, 0));
}

TEST_F(WorldRenderTest, TheSceneLightAndSkyBackdropSetTheLook) {
    MeshRenderer* box = mesh("Box", {0, 0, 0}, Color::white());
    box->unlit = false;
    box->gameObject()->setLocalScale({4, 4, 4});
    GameObject* sun = world.createObject("Sun");
    SceneLight* light = sun->addComponent<SceneLight>();
    light->ambient = {0, 0, 0.5f};
    light->shadows = false;
    // Shining along +z, from behind the camera: the face towards the camera is fully lit.
    Color lit = at(draw(), {0, 0, -2});
    EXPECT_GT(lit.r, 0.95f);
    // Turned to shine straight down, that face gets the ambient light only.
    sun->setRotation(Quat::euler(90, 0, 0));
    Color shade = at(draw(), {0, 0, -2});
    EXPECT_LT(shade.r, 0.05f);
    EXPECT_NEAR(shade.b, 0.5f, 0.02f);

    SkyBackdrop* sky = world.createObject("Sky")->addComponent<SkyBackdrop>();
    sky->zenith = {0, 0, 1};
    sky->horizon = {1, 1, 0};
    Image image = draw();
    EXPECT_GT(image.pixel(2, 0).b, 0.95f);
    EXPECT_GT(image.pixel(2, kHeight - 1).g, 0.95f);
    EXPECT_LT(image.pixel(2, kHeight - 1).b, 0.05f);
    sky->gameObject()->setActive(false);
    EXPECT_EQ(draw().pixel(2, 0), Color::black());  // the camera's background again
}

TEST_F(WorldRenderTest, GroundShadowsLieOnWhatIsBelowAndFadeWithHeightWhereTheLightCastsNone) {
    world.systemOf<PhysicsSystem>();
    GameObject* cam = world.find("Main Camera");
    cam->setPosition({0, 10, 0});
    cam->setRotation(Quat::euler(90, 0, 0));  // looking straight down on the floor
    MeshRenderer* floor = mesh("Floor", {0, -0.5f, 0}, Color::white());
    floor->gameObject()->setLocalScale({20, 1, 20});
    floor->gameObject()->addComponent<BoxCollider>();
    floor->gameObject()->setLayer(3);
    SceneLight* light = world.createObject("Sun")->addComponent<SceneLight>();
    light->shadows = false;
    auto thrower = [&](const char* name, Vec3 at) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        GroundShadow* s = o->addComponent<GroundShadow>();
        s->radius = 1;
        s->opacity = 0.5f;
        s->reach = 5;
        return s;
    };
    thrower("Standing", {0, 0, 0});
    thrower("Jumping", {4, 2.5f, 0});  // half way up its reach
    thrower("Too high", {-4, 5.5f, 0});
    thrower("Over nothing it may lie on", {0, 0, 4})->layers = LayerMask(~(1u << 3));
    world.frame(0.02f);  // the floor's collider joins the physics world

    Image image = draw();
    EXPECT_NEAR(at(image, {0, 0, 0}).r, 0.5f, 0.03f);       // darkest under its middle
    EXPECT_GT(at(image, {0, 0, 0.8f}).r, 0.75f);            // and soft towards its edge
    EXPECT_EQ(at(image, {0, 0, 1.5f}), Color::white());     // not beyond its radius
    EXPECT_NEAR(at(image, {4, 0, 0}).r, 0.75f, 0.03f);      // higher up: fainter
    EXPECT_EQ(at(image, {4, 0, 0.9f}), Color::white());     // and smaller
    EXPECT_EQ(at(image, {-4, 0, 0}), Color::white());       // beyond its reach
    EXPECT_EQ(at(image, {0, 0, 4}), Color::white());        // nothing on its layers below

    // A light with a shadow map draws real shadows instead (here none: nothing is drawn above).
    light->shadows = true;
    EXPECT_EQ(at(draw(), {0, 0, 0}), Color::white());
}

TEST(SceneLookFiles, LightAndBackdropLoadFromScenesAndMisspellingsAreNamed) {
    World world;
    SceneLoader loader(LEAPRUN_TEST_DIR);
    auto roots = loader.buildFromText(world, R"({"objects": [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "SceneLight", "ambient": [0.2, 0.2, 0.3, 1]}]},
        {"name": "Sky", "components": [{"type": "SkyBackdrop", "zenith": [0, 0, 1, 1], "layers": [
            {"color": [0.5, 0.6, 0.7, 1], "parallax": 0.1, "height": 0.5},
            {"parallax": 0.4, "repeats": 2}]}]}]})",
                                      "scenes/look.json");
    world.adopt(roots);
    SkyBackdrop* sky = world.find("Sky")->getComponent<SkyBackdrop>();
    ASSERT_EQ(sky->layers.size(), 2u);
    EXPECT_EQ(sky->layers[0].parallax, 0.1f);
    EXPECT_EQ(sky->layers[0].height, 0.5f);
    EXPECT_EQ(sky->layers[1].repeats, 2.0f);
    EXPECT_EQ(sky->layers[1].bottom, 0.0f);  // unset fields keep their defaults
    EXPECT_EQ(world.find("Sun")->getComponent<SceneLight>()->ambient, Color(0.2f, 0.2f, 0.3f));
    EXPECT_LT(world.find("Sun")->forward().y, -0.5f);  // tilted down
    try {
        loader.buildFromText(world, R"({"objects": [{"name": "S", "components": [
            {"type": "SkyBackdrop", "layers": [{"paralax": 0.2}]}]}]})", "scenes/bad.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("did you mean \"parallax\""), std::string::npos) << e.what();
    }
}

// A frame is built from what the camera can see (and, with a shadow map, from what may cast a shadow
// into the view), however large the level, and whatever moved, appeared or went since the last frame.
TEST_F(WorldRenderTest, FramesHoldWhatTheViewAndTheLightsShadowBoxReach) {
    world.systemOf<PhysicsSystem>();
    MeshRenderer* floor = mesh("Floor", {0, -1.5f, 0}, Color::white());
    floor->gameObject()->setLocalScale({4000, 1, 4});  // far wider than any region
    floor->gameObject()->addComponent<BoxCollider>();
    mesh("Near", {1, 0, 0}, Color::white());
    for (int i = 1; i <= 300; ++i) mesh("Far", {float(i) * 10 + 40, 0, 0}, Color::white());
    MeshRenderer* comer = mesh("Comer", {200, 0, 0}, Color::white());
    MeshRenderer* goer = mesh("Goer", {-1, 0, 0}, Color::white());
    MeshRenderer* hider = mesh("Hider", {0, 1, 0}, Color::white());
    auto shadowAt = [&](const char* name, Vec3 at) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        return o->addComponent<GroundShadow>();
    };
    shadowAt("Shadow near", {0.5f, -0.5f, 0});
    for (int i = 1; i <= 50; ++i) shadowAt("Shadow far", {float(i) * 10 + 40, -0.5f, 0});
    SceneLight* light = world.createObject("Sun")->addComponent<SceneLight>();
    light->shadows = false;
    light->gameObject()->setRotation(Quat::euler(90, 0, 0));  // straight down
    auto names = [&] {
        RenderFrame frame;
        worldRenderer->build(world, kWidth, kHeight, frame);
        std::multiset<std::string> out;
        for (const DrawItem& d : frame.items)
            for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>())
                if (d.world.m[3][0] == r->gameObject()->position().x && d.world.m[3][1] == r->gameObject()->position().y)
                    out.insert(r->gameObject()->name());
        return std::pair{out, frame.shadowDiscs.size()};
    };
    world.frame(0.02f);  // the floor joins the physics world
    using Names = std::multiset<std::string>;
    EXPECT_EQ(names(), std::pair(Names{"Floor", "Near", "Goer", "Hider"}, size_t(1)));

    comer->gameObject()->setPosition({2, 0, 0});   // into the view
    goer->gameObject()->setPosition({300, 0, 0});  // out of it
    hider->setEnabled(false);
    EXPECT_EQ(names().first, (Names{"Floor", "Near", "Comer"}));
    // Still for long enough, they are looked up by region again: the same frame.
    for (uint64_t i = 0; i <= Drawables::kRestFrames; ++i) world.frame(0.02f);
    EXPECT_EQ(names().first, (Names{"Floor", "Near", "Comer"}));
    world.destroy(comer->gameObject());
    world.frame(0.02f);
    EXPECT_EQ(names().first, (Names{"Floor", "Near"}));

    // With a shadow map, an object out of the view but in the light's box may cast into it: it is in the
    // frame when it casts shadows, not otherwise; the discs give way to the map.
    light->shadows = true;
    MeshRenderer* caster = mesh("Caster", {0, 15, 0}, Color::white());  // above the view
    mesh("Non-caster", {1, 15, 0}, Color::white())->castShadows = false;
    const auto [withMap, discs] = names();
    EXPECT_EQ(withMap.count("Caster"), 1u);
    EXPECT_EQ(withMap.count("Non-caster"), 0u);
    EXPECT_EQ(withMap.count("Far"), 0u);
    EXPECT_EQ(discs, 0u);
    caster->gameObject()->setPosition({0, 900, 0});  // above the light's box
    EXPECT_EQ(names().first.count("Caster"), 0u);
}

// The form the window loop and the runner's capture take: a builder handed their own renderer.
TEST_F(WorldRenderTest, TheFrameBuilderDrawsTheSameWorldThroughAnyRenderer) {
    mesh("Box", {3, 0, 0}, {1, 0, 0});
    auto builder = WorldRenderer::frameBuilder();
    RenderFrame frame;
    builder(world, *renderer, kWidth, kHeight, frame);
    ASSERT_EQ(frame.items.size(), 1u);
    ASSERT_TRUE(frame.ui);
    target->bind();
    renderer->render(frame, kWidth, kHeight);
    EXPECT_EQ(at(target->read(), {3, 0, 0}), Color(1, 0, 0));
}

}  // namespace
}  // namespace leaprun
