/*
 * Checks the painted UI pictures, the labels baked onto them, the parser for label lists, and the
 * shape and blur masks. One kit is loaded on first use and its pictures are cached by name, so the
 * tests share them and may run in any order. The last test compares the files in the content
 * folder with what the kit says now, so it needs a content folder painted by the same code.
 */
#include "ui_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <set>

#include "label_file.h"
#include "shapes.h"

namespace leaprun::paint {
namespace {

// The static is filled on the first call and kept until the process ends, so every test works on
// the same kit.
const UiKit& kit() {
    static std::unique_ptr<UiKit> k = [] {
        std::string error;
        auto loaded = UiKit::load(error);
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }();
    return *k;
}

// Each kit picture painted once for all the tests.
const PaintedPicture& painted(const std::string& name) {
    // Entries of a std::map stay where they are when others are added, so a reference handed out
    // earlier survives later calls.
    static std::map<std::string, PaintedPicture> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto p = kit().paint(name);
        EXPECT_TRUE(p) << name;
        // A picture that fails to paint is stored as a 1 by 1 raster: the failure is recorded
        // once, and callers still get a valid reference.
        it = cache.emplace(name, p ? std::move(*p) : PaintedPicture{name, Raster(1, 1), {}, {}}).first;
    }
    return it->second;
}

// Reads the whole file into a string. A file that can't be opened gives an empty string, so a
// comparison with real notes fails instead of throwing.
std::string readNotes(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compares colours multiplied by their alpha, because the colour of a faint pixel hardly shows.
// The tolerance of 1.5/255 lets one 8-bit step of rounding pass and stops two. Two pixels with an
// alpha of at most 1/255 count as equal whatever their colour.
bool samePixel(Rgba a, Rgba b) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 1.5f / 255.0f; };
    if (a.a <= 1.0f / 255 && b.a <= 1.0f / 255) return true;
    return close(a.r * a.a, b.r * b.a) && close(a.g * a.a, b.g * b.a) && close(a.b * a.a, b.b * b.a) && close(a.a, b.a);
}

// Adds up alpha over a rectangle whose x1 and y1 are exclusive: an opaque pixel counts 1, so a
// result of 50 is fifty opaque pixels or a hundred half-transparent ones.
float inkOf(const Raster& r, int x0, int y0, int x1, int y1) {
    float sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += r.pixel(x, y).a;
    return sum;
}

TEST(UiKitTest, EveryPictureIsPaintedAndItsNotesFitIt) {
    std::set<std::string> names;
    for (const std::string& name : UiKit::pictureNames()) {
        // painted() caches by name, so a second entry with the same name would only get the first
        // picture back and go unnoticed.
        ASSERT_TRUE(names.insert(name).second) << name << " listed twice";
        const PaintedPicture* p = &painted(name);
        EXPECT_EQ(p->name, name);
        const Raster& img = p->image;
        const Edges &b = p->border, &o = p->outset;
        ASSERT_GT(img.width(), 0) << name;
        // Borders may use up the whole picture, leaving no middle, but outsets must leave at least
        // one pixel of widget. At 20 pixels wide, borders of 10 and 10 pass while outsets of 10
        // and 10 fail.
        EXPECT_LE(b.left + b.right, img.width()) << name;
        EXPECT_LE(b.top + b.bottom, img.height()) << name;
        EXPECT_LT(o.left + o.right, img.width()) << name;
        EXPECT_LT(o.top + o.bottom, img.height()) << name;
        // Something is drawn inside the widget's rectangle, not only shadow.
        EXPECT_GT(inkOf(img, o.left, o.top, img.width() - o.right, img.height() - o.bottom), 50.0f) << name;
    }
    // Asks the kit directly, since painted() would record the missing picture as a failure.
    EXPECT_FALSE(kit().paint("no_such_picture"));
}

// A nine-slice picture stretches by repeating its middle column and row: if a rounded corner or a
// gloss edge reaches into them, stretching smears it along the whole button.
TEST(UiKitTest, NineSliceMiddlesAreUniformSoStretchingKeepsTheCorners) {
    // Counted so that the test can't pass by skipping every picture.
    int sliced = 0;
    for (const std::string& name : UiKit::pictureNames()) {
        const PaintedPicture& p = painted(name);
        if (!p.border.any()) continue;
        ++sliced;
        const Raster& img = p.image;
        // The middle is x0 up to but not including x1: a width of 64 with borders of 12 leaves
        // columns 12 to 51. With no middle the loops below compare nothing.
        const int x0 = p.border.left, x1 = img.width() - p.border.right;
        const int y0 = p.border.top, y1 = img.height() - p.border.bottom;
        // Every row is checked, the top and bottom borders too, because their middle part is
        // stretched sideways as well.
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x1; ++x)
                ASSERT_TRUE(samePixel(img.pixel(x, y), img.pixel(x0, y))) << name << " column " << x << " row " << y;
        for (int x = 0; x < img.width(); ++x)
            for (int y = y0; y < y1; ++y)
                ASSERT_TRUE(samePixel(img.pixel(x, y), img.pixel(x, y0))) << name << " row " << y << " column " << x;
    }
    EXPECT_GE(sliced, 10);
}

// A codepoint the icon face lacks paints nothing, and two names on one codepoint paint the same icon.
TEST(UiKitTest, IconsComeFromTheIconFaceAndAreAllDifferent) {
    std::set<std::vector<uint8_t>> seen;
    int icons = 0;
    for (const std::string& name : UiKit::pictureNames()) {
        // Searching backwards from position 0 can only match at the very start, so this keeps
        // names that begin with the prefix.
        if (name.rfind("icon_", 0) != 0) continue;
        ++icons;
        const PaintedPicture& p = painted(name);
        const float ink = inkOf(p.image, 0, 0, p.image.width(), p.image.height());
        // At least a twentieth of the area must be inked: for 48 by 48 pixels, more than 115.2
        // opaque pixels' worth.
        EXPECT_GT(ink, 0.05f * float(p.image.width() * p.image.height())) << name;
        EXPECT_TRUE(seen.insert(p.image.rgba8()).second) << name << " looks like another icon";
        // Only the centre pixel is sampled. It must be opaque white or, for an icon with a hole
        // there, almost fully transparent.
        EXPECT_TRUE(samePixel(p.image.pixel(p.image.width() / 2, p.image.height() / 2), hex("#ffffff")) ||
                    p.image.pixel(p.image.width() / 2, p.image.height() / 2).a < 0.01f)
            << name << " is white, for the UI to tint";
    }
    EXPECT_GE(icons, 17);
}

TEST(UiKitTest, LabelsBakeWordsInEitherLanguageOntoAKitPicture) {
    const PaintedPicture& bare = painted("button_primary");
    for (const char* words : {"PLAY", "开始游戏"}) {
        LabelRequest wanted;
        wanted.name = "btn_play";
        wanted.text = words;
        wanted.base = "button_primary";
        wanted.width = 300;
        std::string error;
        auto p = kit().label(wanted, error);
        ASSERT_TRUE(p) << error;
        // The width asked for is in units and covers the widget alone. The outsets are already in
        // pixels and come on top, so 6 on each side add 12.
        EXPECT_EQ(p->image.width(), 300 * kPixelsPerUnit + p->outset.left + p->outset.right);
        EXPECT_EQ(p->border.top, bare.border.top);
        // White letters and their dark outline in the middle of the face.
        int white = 0, dark = 0;
        for (int y = 0; y < p->image.height(); ++y)
            for (int x = 0; x < p->image.width(); ++x) {
                const Rgba c = p->image.pixel(x, y);
                white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f && c.a > 0.95f;
                // Blue is left unchecked, so an outline with a blue tint still counts as dark.
                dark += c.r < 0.2f && c.g < 0.25f && c.a > 0.9f;
            }
        EXPECT_GT(white, 400) << words;
        EXPECT_GT(dark, 400) << words;
    }
    // A translation too long for the face is squeezed in, never cut at the edge.
    LabelRequest longer;
    longer.name = "long";
    longer.text = "A very long translated label";
    longer.width = 160;
    std::string error;
    auto squeezed = kit().label(longer, error);
    ASSERT_TRUE(squeezed) << error;
    // The four leftmost columns together must hold less than a hundredth of one opaque pixel, so
    // letters that run over the left edge fail here.
    EXPECT_LT(inkOf(squeezed->image, 0, 0, 4, squeezed->image.height()), 0.01f);

    // The initialisers fill name, text, base and width in that order and leave the other fields at
    // their defaults, so each case breaks one rule only.
    struct Bad {
        LabelRequest wanted;
        const char* why;
    } bad[] = {{{"x", "Go", "no_such_base"}, "label \"x\": no sizable picture named \"no_such_base\""},
               {{"x", "\xee\x80\xb7"}, "label \"x\": no face has the character U+E037"},
               {{"x", "Go", "", 0}, "label \"x\": width 8..2048, height 8..1024, size 4..512 and outline 0..16 units"}};
    for (const Bad& b : bad) {
        EXPECT_FALSE(kit().label(b.wanted, error));
        // The same string is reused for each case and compared whole, so label() must replace the
        // old message, not append to it.
        EXPECT_EQ(error, b.why);
    }
}

TEST(UiKitTest, LabelFilesListPicturesWithTheirWordsAndRefuseMistakes) {
    std::string error;
    // The list holds a // comment on purpose: label files may have them, though plain JSON does
    // not.
    auto labels = parseLabels(R"({"labels": [  // the start button
        {"name": "btn_start", "text": "开始", "base": "button_primary", "width": 280, "color": "#263238", "bold": false}]})",
                              "zh.json", error);
    ASSERT_EQ(labels.size(), 1u) << error;
    EXPECT_EQ(labels[0].text, "开始");
    EXPECT_EQ(labels[0].width, 280);
    EXPECT_EQ(labels[0].height, 96);  // the default
    EXPECT_FALSE(labels[0].bold);
    // 0x26 is 38, so red is 38/255, about 0.149: the hex value is scaled directly, with no gamma
    // conversion.
    EXPECT_NEAR(labels[0].color.r, 0x26 / 255.0f, 1e-6);

    // Each message gives the file and then the path to the mistake, counting from 0, so /labels/1
    // is the second label.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"labels": {}})", "zh.json: expected {\"labels\": [...]}"},
        {R"({"labels": [{"name": "a", "text": "b", "colour": "#fff"}]})", "zh.json: /labels/0/colour: unknown field"},
        {R"({"labels": [{"name": "a"}]})",
         "zh.json: /labels/0: \"name\" and \"text\" are strings, sizes numbers, colours \"#rrggbb[aa]\", bold true or false"},
        {R"({"labels": [{"name": "../a", "text": "b"}]})", "zh.json: /labels/0/name: a plain file name is expected"},
        {R"({"labels": [{"name": "a", "text": "b"}, {"name": "a", "text": "c"}]})",
         "zh.json: /labels/1/name: \"a\" is listed twice"}};
    for (const auto& [text, why] : bad) {
        EXPECT_TRUE(parseLabels(text, "zh.json", error).empty()) << text;
        EXPECT_EQ(error, why);
    }
    EXPECT_TRUE(parseLabels("{", "zh.json", error).empty());
    EXPECT_EQ(error.rfind("zh.json: ", 0), 0u) << error;
}

// Anti-aliased coverage adds up to the shape's area, and a blur spreads a shadow without making it
// darker or lighter overall.
TEST(UiKitTest, ShapesCoverTheirAreaAndBlursKeepTheirWeight) {
    const float pi = std::numbers::pi_v<float>;
    // The rounded rectangle is given by two corners, so it is 80 by 40, and its corners take away
    // (4 - pi) * 10 * 10, about 86. The band is centred on the circle's edge, from radius 28 to
    // 32: pi * (1024 - 784) is the 754 expected. Lying wholly inside the edge it would be 7%
    // smaller and miss the 1% tolerance.
    struct Case {
        const char* shape;
        Distance d;
        float area;
    } cases[] = {{"circle", circle(50, 50, 30), pi * 30 * 30},
                 {"rounded rectangle", roundedRect(10, 20, 90, 60, 10), 80 * 40 - (4 - pi) * 100},
                 {"band", band(circle(50, 50, 30), 4), 2 * pi * 30 * 4}};
    for (const Case& c : cases) EXPECT_NEAR(coverage(100, 100, c.d).total(), c.area, c.area * 0.01f) << c.shape;
    // The small disc has 44 free pixels on each side, room for the blur to spread without losing
    // weight at the mask's edge.
    const Mask disc = coverage(100, 100, circle(50, 50, 6));
    EXPECT_NEAR(disc.blurred(8).total(), disc.total(), disc.total() * 0.001f);
    EXPECT_LT(disc.blurred(8)(50, 50), 1.0f);
    // This point is 12 pixels from the centre, 6 outside the disc, so any weight here came from
    // the blur.
    EXPECT_GT(disc.blurred(8)(50, 62), 0.0f);
}

// The build paints the kit into the content folder the game loads: every picture is there, with the
// notes that tell the game how to draw it.
TEST(UiKitTest, TheBuildPaintedEveryPictureIntoTheContentFolder) {
    const std::filesystem::path dir = LEAPRUN_CONTENT_DIR "/generated/ui";
    for (const std::string& name : UiKit::pictureNames()) {
        std::error_code ec;
        EXPECT_GT(std::filesystem::file_size(dir / (name + ".png"), ec), 100u) << name << ".png";
        EXPECT_GT(std::filesystem::file_size(dir / (name + ".json"), ec), 10u) << name << ".json";
        // Compared byte for byte with notes made now, so a change to the kit without repainting
        // the folder shows up here.
        EXPECT_EQ(readNotes(dir / (name + ".json")), UiKit::drawingNotes(painted(name))) << name << " is out of date";
    }
}

}  // namespace
}  // namespace leaprun::paint
