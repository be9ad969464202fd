// PNG pictures in and out, and offscreen targets written to files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/image.h"
#include "render_fixture.h"

namespace leaprun {
namespace {

// The same name gives the same path on every call, so each test picks its own file names and
// removes what it wrote.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("leaprun_render_" + name)).string();
}

// The picture is not square and marks two opposite corners in different colours, so a flip or
// swapped axes shows: turned upside down, the red pixel would move from (0, 0) to (0, 2).
Image corners() {
    Image img(4, 3, Color::black());
    img.setPixel(0, 0, {1, 0, 0});  // top left
    img.setPixel(3, 2, {0, 0, 1});  // bottom right
    return img;
}

TEST(Image, PngRoundTripKeepsPixelsAndOrientation) {
    std::string path = tempPath("round.png"), error;
    ASSERT_TRUE(corners().writePng(path, error)) << error;
    auto back = Image::loadPng(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->pixel(0, 0), Color(1, 0, 0));
    EXPECT_EQ(back->pixel(3, 2), Color(0, 0, 1));
    EXPECT_EQ(back->pixel(1, 1), Color::black());
    std::filesystem::remove(path);
}

TEST(Image, BadFilesGiveAReasonNotACrash) {
    std::string good = tempPath("good.png"), error;
    ASSERT_TRUE(corners().writePng(good, error));
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string huge = bytes;
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so its big-endian width is at offset 16. The explicit length 4 keeps the leading zero
    // bytes, which would otherwise end the string at once.
    huge.replace(16, 4, std::string("\x00\x00\x4e\x20", 4));  // width field of the header: 20000 pixels
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    // Each reason is a fragment the error text must contain. The truncated case ends at byte 40,
    // after the 33 bytes of signature and header chunk, so the header is whole but the picture
    // data is not.
    const Case cases[] = {{"garbage", "this is not a picture", "not a PNG"},
                          {"truncated", bytes.substr(0, 40), "PNG"},
                          {"huge", huge, "out of range"},
                          {"empty", "", "empty"}};
    for (const Case& c : cases) {
        std::string path = tempPath(std::string(c.name) + ".png");
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // loadPng opens the file.
        std::ofstream(path, std::ios::binary) << c.content;
        // Without this, a message left from the previous case could satisfy the checks below.
        error.clear();
        EXPECT_FALSE(Image::loadPng(path, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(Image::loadPng(tempPath("missing.png"), error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(Image().writePng(tempPath("nothing.png"), error));
    EXPECT_FALSE(corners().writePng("/nonexistent-dir/x.png", error));
    std::filesystem::remove(good);
}

using Offscreen = RenderTest;

TEST_F(Offscreen, WritesWhatWasDrawnToAPng) {
    RenderFrame f = plainFrame();
    f.items = {item(Primitive::Box, {3, 0, 0}, {1, 0, 0})};
    // The returned image is not needed: the drawn pixels stay in the target, and writePng takes
    // them from there.
    draw(f);
    std::string path = tempPath("shot.png"), error;
    ASSERT_TRUE(target->writePng(path, error)) << error;
    auto shot = Image::loadPng(path, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), kWidth);
    EXPECT_EQ(shot->height(), kHeight);
    EXPECT_EQ(at(*shot, f.camera, {3, 0, 0}), Color(1, 0, 0));
    EXPECT_EQ(at(*shot, f.camera, {-3, 0, 0}), Color::black());
    std::filesystem::remove(path);
}

TEST_F(Offscreen, RefusesAbsurdSizes) {
    std::string error;
    EXPECT_FALSE(OffscreenTarget::create(0, 10, error));
    EXPECT_FALSE(OffscreenTarget::create(10, 1 << 20, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

}  // namespace
}  // namespace leaprun
