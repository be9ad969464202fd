#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/ui/font_asset.h"
#include "platform/ui/picture.h"

namespace leaprun {
namespace {

class UiAssetsTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::setContentRoot(LEAPRUN_TEST_DIR "/platform/ui/content"); }
    const std::string root = LEAPRUN_TEST_DIR "/platform/ui/content/";
};

TEST_F(UiAssetsTest, PicturesAreNamedImagesWithTheirTextureSize) {
    std::string error;
    auto play = Assets::load<Picture>("pictures/btn_play.png", error);
    ASSERT_TRUE(play) << error;
    EXPECT_EQ(play->name(), "btn_play");
    EXPECT_EQ(play->width(), 4);
    EXPECT_EQ(play->height(), 2);
    // Rows top first: the top row of the fixture is red, the bottom one blue.
    const auto& px = play->pixels();
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<int>{px[16], px[17], px[18], px[19]}), (std::vector<int>{0, 0, 255, 255}));

    EXPECT_FALSE(Assets::load<Picture>("pictures/broken.png", error));
    EXPECT_EQ(error.rfind(root + "pictures/broken.png: not a PNG picture", 0), 0u) << error;

    // A folder gives every picture that loads, in name order, and says which did not.
    LogCapture log;
    std::vector<std::string> names;
    for (const auto& p : Picture::loadFolder("pictures")) names.push_back(p->name());
    EXPECT_EQ(names, (std::vector<std::string>{"btn_play", "star"}));
    EXPECT_TRUE(log.containsSubstring("picture skipped: " + root + "pictures/broken.png: not a PNG picture"));
    EXPECT_TRUE(Picture::loadFolder("no such folder").empty());

    EXPECT_FALSE(Picture::fromPixels("x", 2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(Picture::fromPixels("x", 0, 2, {}));
}

// A picture read from a file holds its pixels only while a texture is being built from them: they are
// read again from the file whenever asked for, and a file gone by then gives none and says so.
TEST_F(UiAssetsTest, PicturesFromFilesLetGoOfTheirPixelsAndReadThemAgain) {
    const std::string copy = ::testing::TempDir() + "leaprun_released_picture.png";
    std::filesystem::copy_file(root + "pictures/btn_play.png", copy, std::filesystem::copy_options::overwrite_existing);
    std::string error;
    auto play = Picture::loadPng(copy, error);
    ASSERT_TRUE(play) << error;
    EXPECT_FALSE(play->holdsPixels()) << "a picture never drawn holds no pixels";
    const std::vector<uint8_t> first = play->pixels();
    ASSERT_EQ(first.size(), 4u * 2u * 4u);
    EXPECT_EQ((std::vector<int>{first[16], first[17], first[18], first[19]}), (std::vector<int>{0, 0, 255, 255}));
    play->releasePixels();
    EXPECT_FALSE(play->holdsPixels());
    EXPECT_EQ(play->pixels(), first);

    play->releasePixels();
    std::filesystem::remove(copy);
    LogCapture log;
    EXPECT_TRUE(play->pixels().empty());
    EXPECT_TRUE(log.containsSubstring("picture leaprun_released_picture: " + copy + ": cannot be read"));

    // Made in code, a picture has nowhere to read them again from, so it keeps them.
    auto made = Picture::fromPixels("made", 1, 1, {1, 2, 3, 4});
    made->releasePixels();
    EXPECT_EQ(made->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(UiAssetsTest, NotesBesideAPictureSayHowItIsDrawn) {
    std::string error;
    auto panel = Assets::load<Picture>("sliced/panel.png", error);
    ASSERT_TRUE(panel) << error;
    const PictureLayout& l = panel->layout();
    EXPECT_EQ(l.pixelsPerUnit, 2.0f);
    EXPECT_EQ((std::vector<int>{l.border.left, l.border.top, l.border.right, l.border.bottom}), (std::vector<int>{3, 2, 3, 4}));
    EXPECT_EQ((std::vector<int>{l.outset.left, l.outset.top, l.outset.right, l.outset.bottom}), (std::vector<int>{1, 1, 1, 2}));
    // Without notes a picture is drawn whole, one pixel to a unit.
    auto plain = Assets::load<Picture>("sliced/plain.png", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->layout().pixelsPerUnit, 1.0f);
    EXPECT_FALSE(plain->layout().border.any() || plain->layout().outset.any());

    // Notes that cannot be right refuse the picture, saying where.
    const std::pair<const char*, const char*> bad[] = {
        {"sliced/wide_border.png", "sliced/wide_border.json: at /border: wider or taller than the picture (8x8)"},
        {"sliced/bad_key.png", "sliced/bad_key.json: at /scale: unknown key"},
        {"sliced/no_room.png", "sliced/no_room.json: at /outset: leaves nothing of the picture inside its rectangle"}};
    for (const auto& [file, why] : bad) {
        EXPECT_FALSE(Assets::load<Picture>(file, error)) << file;
        EXPECT_EQ(error, root + why);
    }
    PictureLayout tooWide;
    tooWide.border.left = 3;
    EXPECT_FALSE(Picture::fromPixels("x", 2, 2, std::vector<uint8_t>(16), tooWide));
}

TEST_F(UiAssetsTest, FontsNameAFaceFileAndRefuseWhatIsNotOne) {
    std::string error;
    auto droid = Assets::load<FontAsset>("fonts/droid.json", error);
    ASSERT_TRUE(droid) << error;
    EXPECT_EQ(droid->file(), FontAsset::kDefaultFile);
    EXPECT_EQ(FontAsset::defaultFont()->file(), FontAsset::kDefaultFile);

    EXPECT_FALSE(Assets::load<FontAsset>("fonts/fake.ttf", error));
    EXPECT_EQ(error, root + "fonts/fake.ttf: not a TrueType or OpenType font");
    EXPECT_FALSE(Assets::load<FontAsset>("fonts/missing.json", error));
    EXPECT_EQ(error, root + "fonts/missing.json: at /file: missing asset \"fonts/missing.ttf\"");
}

}  // namespace
}  // namespace leaprun
