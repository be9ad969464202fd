#pragma once
// A picture: a named 2D image (RGBA8, rows top first) with its texture size in pixels. Its name is the
// file's stem ("btn_play" for "ui/btn_play.png"), which is what language swaps match pictures by.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"

namespace leaprun {

class Picture final : public AssetBase {
public:
    // Larger sides are refused: no picture of the game comes near it, and a corrupt header could
    // otherwise ask for gigabytes.
    static constexpr int kMaxSide = 8192;

    // Null with "<path>: <why>" for a missing, unreadable or malformed PNG file.
    static std::shared_ptr<Picture> loadPng(const std::string& path, std::string& error);
    // A picture made in code (generated content, tests); null for a size that does not match.
    static std::shared_ptr<Picture> fromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba);
    // Every PNG picture of a content folder, by file name order.
    static std::vector<std::shared_ptr<Picture>> loadFolder(const std::string& folder);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    Picture() = default;
    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace leaprun
