#pragma once
// A picture: a named 2D image (RGBA8, rows top first) with its texture size in pixels. Its name is the
// file's stem ("btn_play" for "ui/btn_play.png"), which is what language swaps match pictures by.
// A notes file beside it (ui/btn_play.json) may say how it is drawn:
//   {"pixelsPerUnit": 2, "border": {"left": 90, "top": 90, "right": 90, "bottom": 102},
//    "outset": {"left": 28, "top": 28, "right": 28, "bottom": 28}}
// pixelsPerUnit: picture pixels per canvas unit, which sizes the border and outset on screen; border:
// the nine-slice edges in picture pixels (corners keep their size, edges stretch one way, the middle
// both); outset: how far the picture reaches past its widget's rectangle (a soft shadow), so that the
// rectangle is the face a layout places and a thumb presses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"

namespace leaprun {

struct PictureEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

struct PictureLayout {
    float pixelsPerUnit = 1;
    PictureEdges border;
    PictureEdges outset;
};

class Picture final : public AssetBase {
public:
    // Larger sides are refused: no picture of the game comes near it, and a corrupt header could
    // otherwise ask for gigabytes.
    static constexpr int kMaxSide = 8192;

    // Null with "<path>: <why>" for a missing, unreadable or malformed PNG file, or malformed notes.
    static std::shared_ptr<Picture> loadPng(const std::string& path, std::string& error);
    // A picture made in code (generated content, tests); null for a size that does not match or a
    // layout that does not fit it.
    static std::shared_ptr<Picture> fromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba,
                                               const PictureLayout& layout = {});
    // Every PNG picture of a content folder, by file name order.
    static std::vector<std::shared_ptr<Picture>> loadFolder(const std::string& folder);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // A picture read from a file holds its pixels only from here until releasePixels(): they are most
    // of its memory and only a texture being built needs them. Empty when the file can no longer be
    // read (the reason is logged).
    const std::vector<uint8_t>& pixels() const;
    const PictureLayout& layout() const { return layout_; }

    // Lets go of the pixels of a picture read from a file, once a texture holds them; pixels() reads
    // the file again. A picture made in code keeps them.
    void releasePixels();
    bool holdsPixels() const { return !pixels_.empty(); }

private:
    Picture() = default;
    std::string name_;
    int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    std::string file_;  // the PNG the pixels came from; empty for a picture made in code
    PictureLayout layout_;
};

}  // namespace leaprun
