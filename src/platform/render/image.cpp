/*
 * Turns PNG bytes into RGBA8 pixels and back, and gives access to single pixels as float colours.
 * A file is read whole and passed to the decoder, which checks the size in the header before it
 * unpacks anything. Writing encodes into memory first and then saves the result. On failure the
 * reason goes into the caller's error string.
 */
#include "platform/render/image.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace leaprun {
namespace {

// Larger than any picture the game ships; a header claiming more is corrupt or hostile.
constexpr int kMaxSide = 8192;

// Adding 0.5 rounds to the nearest step, so 0.5 becomes 128 and 1 becomes 255. NaN and infinities
// become 0, since converting NaN to an integer is undefined.
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(std::isfinite(v) ? v : 0.0f) * 255.0f + 0.5f); }

}  // namespace

// A negative side counts as 0, so it gives an empty picture and not a huge allocation.
Image::Image(int width, int height, Color fill)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(size_t(width_) * size_t(height_) * 4) {
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

std::optional<Image> Image::loadPng(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open picture " + path;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = decode(bytes.data(), bytes.size(), error);
    if (!image) error = path + ": " + error;
    return image;
}

std::optional<Image> Image::decode(const uint8_t* bytes, size_t size, std::string& error) {
    // stb takes the length as an int, so a larger size could not be passed on.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        error = "empty picture data";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // Reads the header alone, so that the sides are checked before memory for the pixels is
    // allocated.
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels)) {
        error = str("not a PNG picture (", stbi_failure_reason(), ")");
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = str("picture size ", w, "x", h, " is out of range");
        return std::nullopt;
    }
    // The last argument asks for four channels whatever the file holds; channels still receives
    // the file's own count, so the copy below uses 4.
    stbi_uc* decoded = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!decoded) {
        error = str("PNG picture could not be decoded (", stbi_failure_reason(), ")");
        return std::nullopt;
    }
    Image image;
    image.width_ = w;
    image.height_ = h;
    image.pixels_.assign(decoded, decoded + size_t(w) * size_t(h) * 4);
    stbi_image_free(decoded);
    return image;
}

bool Image::writePng(const std::string& path, std::string& error) const {
    if (empty()) {
        error = "cannot write an empty picture to " + path;
        return false;
    }
    std::string encoded;
    // stb may deliver the PNG in several pieces, hence the append.
    auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(sink, &encoded, width_, height_, 4, pixels_.data(), width_ * 4)) {
        error = "PNG encoding failed for " + path;
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    // This also catches a file that could not be opened, as writing to a failed stream fails.
    if (!out.write(encoded.data(), std::streamsize(encoded.size()))) {
        error = "cannot write picture " + path;
        return false;
    }
    return true;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Image::flipVertically() {
    const size_t row = size_t(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Stopping at half the height keeps rows from being swapped back; with 5 rows, 0 and 4 then 1
    // and 3 trade places and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[size_t(y) * row];
        uint8_t* b = &pixels_[size_t(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace leaprun
