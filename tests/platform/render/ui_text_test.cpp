// The UI pass: rectangles in pixels from the bottom left, pictures the right way up, nine-slice
// panels, clipping, and FreeType text in Latin and Chinese.
#include <gtest/gtest.h>

#include "platform/render/font.h"
#include "platform/render/ui_geometry.h"
#include "render_fixture.h"

namespace leaprun {
namespace {

const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCjkFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// The renderer's textures and no fonts, for building UI geometry without drawing it.
struct TexturesOf final : UiResources {
    const Renderer& r;
    explicit TexturesOf(const Renderer& renderer) : r(renderer) {}
    const Texture* texture(TextureId id) const override { return r.texture(id); }
    Font* font(FontId) const override { return nullptr; }
};

class UiRender : public RenderTest {
protected:
    // Picture rows count from the top; UI rectangles from the bottom.
    static Color uiPixel(const Image& image, float x, float y) { return image.pixel(int(x), kHeight - 1 - int(y)); }
    Image drawUi(const UiDrawList& ui) {
        RenderFrame f = plainFrame();
        f.ui = &ui;
        return draw(f);
    }
    // Pixels inside the rect that differ from black, and their mean x.
    static std::pair<int, float> ink(const Image& image, const ScreenRect& r) {
        int count = 0;
        float sumX = 0;
        for (int y = int(r.y); y < int(r.top()); ++y)
            for (int x = int(r.x); x < int(r.right()); ++x)
                if (uiPixel(image, float(x), float(y)).r > 0.3f) {
                    ++count;
                    sumX += float(x);
                }
        return {count, count ? sumX / float(count) : 0.0f};
    }
    FontId font() {
        static FontId id = 0;
        if (!id) {
            std::string error;
            id = renderer->loadFont(std::vector<std::string>{kLatinFont, kCjkFont}, error);
            EXPECT_NE(id, 0u) << error;
        }
        return id;
    }
};

TEST_F(UiRender, RectanglesArePlacedFromTheBottomLeftAndBlend) {
    UiDrawList ui;
    ui.rect({0, 0, 20, 10}, {1, 0, 0});
    ui.rect({10, 0, 20, 10}, {0, 0, 1, 0.5f});  // half over the red one
    Image image = drawUi(ui);
    EXPECT_EQ(uiPixel(image, 5, 5), Color(1, 0, 0));
    Color mixed = uiPixel(image, 15, 5);
    EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.02f);
    EXPECT_EQ(uiPixel(image, 5, 15), Color::black());
}

TEST_F(UiRender, PicturesShowTheirTopAtTheTop) {
    Image picture(2, 2, Color::black());
    picture.setPixel(0, 0, {1, 0, 0});  // top left red
    picture.setPixel(1, 1, {0, 0, 1});  // bottom right blue
    std::string path = ::testing::TempDir() + "leaprun_ui_picture.png", error;
    ASSERT_TRUE(picture.writePng(path, error)) << error;
    TextureId tex = renderer->loadTexture(path, error, {false, false, false});
    ASSERT_NE(tex, 0u) << error;
    UiDrawList ui;
    ui.rect({40, 40, 40, 40}, Color::white(), tex);
    Image image = drawUi(ui);
    EXPECT_EQ(uiPixel(image, 50, 70), Color(1, 0, 0));
    EXPECT_EQ(uiPixel(image, 70, 50), Color(0, 0, 1));
    EXPECT_EQ(uiPixel(image, 50, 50), Color::black());

    EXPECT_EQ(renderer->loadTexture(path + ".missing", error), 0u);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(UiRender, NineSliceKeepsCornersAtTheirSize) {
    Image panel(8, 8, Color::white());
    auto tex = renderer->addTexture(Texture::fromImage(panel));
    const TexturesOf resources(*renderer);
    UiDrawList ui;
    ui.sliced({10, 20, 100, 50}, Color::white(), tex, {2, 2, 3, 3});
    ui.sliced({0, 0, 4, 4}, Color::white(), tex, {2, 2, 3, 3});  // smaller than its borders
    std::vector<UiVertex> v;
    std::vector<UiBatch> batches;
    buildUi(ui, resources, v, batches);
    ASSERT_EQ(v.size(), (9u + 4u) * 6);  // the small one is all corners: its edges and centre have no room
    ASSERT_EQ(batches.size(), 1u);
    // The bottom-left corner quad: 2 wide, 3 high on screen; picture from u 0..2/8, v 1..5/8.
    const UiVertex& corner = v[0];
    const UiVertex& cornerTop = v[2];
    EXPECT_FLOAT_EQ(corner.position.x, 10);
    EXPECT_FLOAT_EQ(corner.position.y, 20);
    EXPECT_FLOAT_EQ(cornerTop.position.x, 12);
    EXPECT_FLOAT_EQ(cornerTop.position.y, 23);
    EXPECT_FLOAT_EQ(corner.uv.y, 1);
    EXPECT_FLOAT_EQ(cornerTop.uv.x, 0.25f);
    EXPECT_FLOAT_EQ(cornerTop.uv.y, 1 - 3.0f / 8);
    // The small panel's borders shrink to fit: nothing reaches outside its 4x4 pixels.
    for (size_t i = 54; i < v.size(); ++i) {
        EXPECT_GE(v[i].position.x, 0);
        EXPECT_LE(v[i].position.x, 4);
        EXPECT_LE(v[i].position.y, 4);
    }
}

// Every change of texture between widgets is a draw: widgets that do not overlap share one whatever
// lies between them in the list, and where they overlap, what came later stays on top.
TEST_F(UiRender, WidgetsThatDoNotOverlapShareADrawAndOverlapsKeepTheirOrder) {
    const TextureId red = renderer->addTexture(Texture::fromImage(Image(2, 2, {1, 0, 0})));
    const TextureId blue = renderer->addTexture(Texture::fromImage(Image(2, 2, {0, 0, 1})));
    const TexturesOf resources(*renderer);
    struct Case {
        const char* label;
        ScreenRect third;  // red, after a blue one over the first red one
        size_t batches;
        Color atThird;
    } cases[] = {{"apart from the blue", {100, 10, 20, 20}, 2, {1, 0, 0}},
                 {"over the blue", {30, 30, 20, 20}, 3, {1, 0, 0}}};
    for (const Case& c : cases) {
        UiDrawList ui;
        ui.rect({10, 10, 40, 40}, Color::white(), red);
        ui.rect({20, 20, 40, 40}, Color::white(), blue);
        ui.rect(c.third, Color::white(), red);
        std::vector<UiVertex> v;
        std::vector<UiBatch> batches;
        buildUi(ui, resources, v, batches);
        EXPECT_EQ(batches.size(), c.batches) << c.label;
        Image image = drawUi(ui);
        EXPECT_EQ(uiPixel(image, 15, 15), Color(1, 0, 0)) << c.label;
        EXPECT_EQ(uiPixel(image, 55, 55), Color(0, 0, 1)) << c.label << ": the blue over the first red";
        EXPECT_EQ(uiPixel(image, c.third.x + 5, c.third.y + 5), c.atThird) << c.label;
    }
}

// Outlines go under all the letters of a run, so a thick one never covers the next letter.
TEST_F(UiRender, OutlinedTextLaysEveryOutlineBeforeAnyLetter) {
    Font* f = renderer->font(font());
    ASSERT_TRUE(f);
    UiTextRun text;
    text.text = "x10";
    text.font = font();
    text.size = 30;
    text.rect = {0, 0, 160, 60};
    text.outlineWidth = 2;
    std::vector<GlyphQuad> quads;
    f->layout(text, quads);
    ASSERT_EQ(quads.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(quads[i].outline);
        EXPECT_FALSE(quads[i + 3].outline);
        // Each outline is its letter grown by the width all round.
        EXPECT_NEAR(quads[i].rect.width, quads[i + 3].rect.width + 4, 1.5f);
        EXPECT_NEAR(quads[i].rect.x, quads[i + 3].rect.x - 2, 1.0f);
    }
}

TEST_F(UiRender, ClipsCutDrawingToTheirRectangle) {
    UiDrawList ui;
    ui.pushClip({0, 0, 50, 120});
    ui.pushClip({20, 0, 100, 120});  // nested: only 20..50 remains
    ui.rect({0, 0, 160, 120}, {1, 0, 0});
    ui.popClip();
    ui.popClip();
    ui.rect({100, 0, 10, 10}, {0, 1, 0});
    Image image = drawUi(ui);
    EXPECT_EQ(uiPixel(image, 10, 60), Color::black());
    EXPECT_EQ(uiPixel(image, 30, 60), Color(1, 0, 0));
    EXPECT_EQ(uiPixel(image, 60, 60), Color::black());
    EXPECT_EQ(uiPixel(image, 105, 5), Color(0, 1, 0));
}

TEST_F(UiRender, ChineseAndEnglishLabelsBothRender) {
    Font* f = renderer->font(font());
    ASSERT_TRUE(f);
    for (std::string_view label : {"关卡 12", "Reward for success", "成功获得奖励"}) {
        for (char32_t cp : decodeUtf8(label)) EXPECT_TRUE(f->hasGlyph(cp)) << "U+" << std::hex << uint32_t(cp);
        UiDrawList ui;
        UiTextRun text;
        text.text = std::string(label);
        text.font = font();
        text.size = 18;
        text.rect = {0, 40, 160, 40};
        ui.text(text);
        Image image = drawUi(ui);
        EXPECT_GT(ink(image, text.rect).first, 60) << label;
        EXPECT_EQ(ink(image, {0, 0, 160, 40}).first, 0) << label;  // nothing outside the label's rect
    }
}

// A font's glyph atlas starts small and grows when a frame's text does not fit: text laid out before
// the growth pointed at the texture it replaced (read after it was freed when the draws were sorted).
TEST_F(UiRender, TextBeforeAndAfterTheGlyphAtlasGrowsInOneFrameBothDraw) {
    std::string error;
    const FontId fresh = renderer->loadFont(std::vector<std::string>{kCjkFont}, error);  // an atlas of its own
    ASSERT_NE(fresh, 0u) << error;
    const uint32_t before = renderer->font(fresh)->atlasGeneration();
    std::string many;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 160; ++cp) {
        char buf[3] = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        many.append(buf, 3);
    }
    UiDrawList ui;
    UiTextRun first;
    first.text = "Go";
    first.font = fresh;
    first.size = 20;
    first.rect = {0, 90, 80, 30};
    ui.text(first);
    UiTextRun second = first;
    second.text = many;
    second.size = 32;
    second.rect = {0, 0, float(kWidth), 88};
    ui.text(second);
    Image image = drawUi(ui);
    EXPECT_NE(renderer->font(fresh)->atlasGeneration(), before) << "the atlas was expected to grow";
    EXPECT_GT(ink(image, first.rect).first, 20);
    EXPECT_GT(ink(image, second.rect).first, 200);
}

TEST_F(UiRender, TextIsAlignedInItsRectangle) {
    const ScreenRect r{0, 0, 160, 120};
    struct Case {
        HAlign h;
        VAlign v;
        ScreenRect expectedArea;  // where all of the ink must be
    };
    const Case cases[] = {{HAlign::Left, VAlign::Top, {0, 90, 60, 30}},
                          {HAlign::Right, VAlign::Bottom, {100, 0, 60, 30}},
                          {HAlign::Center, VAlign::Middle, {50, 45, 60, 30}}};
    for (const Case& c : cases) {
        UiDrawList ui;
        UiTextRun text;
        text.text = "Hi 关";
        text.font = font();
        text.size = 16;
        text.rect = r;
        text.hAlign = c.h;
        text.vAlign = c.v;
        ui.text(text);
        Image image = drawUi(ui);
        int all = ink(image, r).first, inside = ink(image, c.expectedArea).first;
        EXPECT_GT(all, 20);
        EXPECT_EQ(inside, all) << int(c.h) << "/" << int(c.v);
    }
}

TEST_F(UiRender, WrappingBreaksAtSpacesAndBetweenChineseCharacters) {
    Font* f = renderer->font(font());
    ASSERT_TRUE(f);
    const float line = f->lineHeight(20);
    EXPECT_NEAR(line, 20, 1.5f);  // sizes are baseline to baseline
    Vec2 one = f->measure("Reward for success", 20);
    EXPECT_NEAR(one.y, line, 0.01f);
    Vec2 wrapped = f->measure("Reward for success", 20, one.x * 0.6f);
    EXPECT_NEAR(wrapped.y, 2 * line, 0.01f);
    EXPECT_LE(wrapped.x, one.x * 0.6f);
    Vec2 chinese = f->measure("成功获得奖励", 20, 50);  // no spaces, still wraps
    EXPECT_GE(chinese.y, 2 * line);
    EXPECT_LE(chinese.x, 50);
    EXPECT_NEAR(f->measure("a\nb\nc", 20).y, 3 * line, 0.01f);
    // Malformed UTF-8 and absurd sizes are drawn as replacement marks or not at all.
    EXPECT_EQ(decodeUtf8("a\xff\xc3"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(decodeUtf8("\xe5\x85\xb3"), std::u32string{U'关'});
    EXPECT_EQ(f->measure("abc", std::nanf("")).x, 0);
    EXPECT_EQ(f->measure("abc", -4).x, 0);
}

TEST_F(UiRender, TheSameFacesInTheSameOrderAreOneFont) {
    std::string error;
    const FontId a = renderer->loadFont(std::vector<std::string>{kLatinFont, kCjkFont}, error);
    ASSERT_NE(a, 0u) << error;
    EXPECT_EQ(renderer->loadFont(std::vector<std::string>{kLatinFont, kCjkFont}, error), a);
    EXPECT_NE(renderer->loadFont(std::vector<std::string>{kCjkFont, kLatinFont}, error), a);  // another lookup order
}

TEST_F(UiRender, MissingFontsAreReported) {
    std::string error;
    EXPECT_EQ(renderer->loadFont("/no/such/font.ttf", error), 0u);
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
    EXPECT_EQ(renderer->loadFont(std::vector<std::string>{}, error), 0u);
    UiDrawList ui;
    UiTextRun text;
    text.text = "nothing";
    text.font = 77;  // never loaded: drawn as nothing
    text.rect = {0, 0, 160, 120};
    ui.text(text);
    EXPECT_EQ(ink(drawUi(ui), text.rect).first, 0);
}

}  // namespace
}  // namespace leaprun
