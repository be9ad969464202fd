#pragma once
// An RGBA8 picture in memory, rows stored top first (the order of PNG files). Pictures read back from
// GL arrive bottom first and are flipped on the way in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace leaprun {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color::clear());

    // Empty with a reason for a missing, unreadable or malformed file; absurd sizes are refused too.
    static std::optional<Image> loadPng(const std::string& path, std::string& error);
    static std::optional<Image> decode(const uint8_t* bytes, size_t size, std::string& error);
    bool writePng(const std::string& path, std::string& error) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }

    // x from the left, y from the top.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    void flipVertically();

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace leaprun
