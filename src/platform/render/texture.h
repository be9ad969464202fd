#pragma once
// A picture on the GPU. Needs a current GL context for its whole life.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/image.h"

namespace leaprun {

struct TextureOptions {
    bool smooth = true;   // linear filtering; off for pixel art and for exact read-back in tests
    bool repeat = false;  // wrap instead of clamping at the edges (tiling backgrounds)
    bool mipmaps = false;
};

class Texture {
public:
    static std::unique_ptr<Texture> fromImage(const Image& image, const TextureOptions& options = {});
    // RGBA8 rows top first; null for an empty size or no pixels.
    static std::unique_ptr<Texture> fromRgba(int width, int height, const uint8_t* rgba, const TextureOptions& options = {});
    // A transparent RGBA texture (an atlas page), cleared a band at a time: a large page never needs a
    // cleared copy of itself in memory.
    static std::unique_ptr<Texture> cleared(int width, int height, const TextureOptions& options = {});
    // Null with a reason when the file is missing or not a valid PNG.
    static std::unique_ptr<Texture> loadPng(const std::string& path, std::string& error,
                                            const TextureOptions& options = {});
    // A one-channel texture (glyph coverage); `pixels` may be null for a cleared one.
    static std::unique_ptr<Texture> alphaMask(int width, int height, const uint8_t* pixels);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces a rectangle of a one-channel texture (rows top first, as the picture is stored).
    void updateAlphaMask(int x, int y, int width, int height, const uint8_t* pixels);
    // Replaces a rectangle of an RGBA texture (rows top first).
    void updateRgba(int x, int y, int width, int height, const uint8_t* rgba);

    uint32_t handle() const { return handle_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isAlphaMask() const { return alphaMask_; }

private:
    Texture(uint32_t handle, int width, int height, bool alphaMask)
        : handle_(handle), width_(width), height_(height), alphaMask_(alphaMask) {}
    uint32_t handle_ = 0;
    int width_ = 0, height_ = 0;
    bool alphaMask_ = false;
};

}  // namespace leaprun
