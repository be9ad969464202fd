#pragma once
// The painter's canvases: a coverage mask (what a shape or a glyph covers, 0..1 per pixel) and a raster
// of premultiplied RGBA floats that masks are composited onto, front to back as a designer layers them.
// Rows run top first, as in the PNG files written from them. Everything is exact and seedless, so the
// same build writes the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace leaprun::paint {

// A straight (not premultiplied) colour; components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    // "#rrggbb" or "#rrggbbaa"; false for anything else.
    static bool parse(const std::string& hex, Rgba& out);
    Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Towards black (amount 0..1), keeping alpha.
    Rgba darker(float amount) const;
    // Towards white (amount 0..1), keeping alpha.
    Rgba lighter(float amount) const;
};

Rgba hex(const char* rrggbb, float alpha = 1);

class Mask {
public:
    Mask() = default;
    Mask(int width, int height, float fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    float at(int x, int y) const;  // 0 outside
    float& operator()(int x, int y) { return a_[size_t(y) * size_t(width_) + size_t(x)]; }
    float operator()(int x, int y) const { return a_[size_t(y) * size_t(width_) + size_t(x)]; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    float total() const;  // sum of coverage

    // Boolean operations on coverage: the union keeps the larger, the intersection the smaller.
    Mask unite(const Mask& other) const;
    Mask subtract(const Mask& other) const;
    Mask intersect(const Mask& other) const;
    Mask scaled(float factor) const;
    // Moved by whole pixels (what leaves the mask is lost).
    Mask shifted(int dx, int dy) const;
    // Grown by `radius` pixels all round, with a soft edge: for outlines around glyphs.
    Mask dilated(float radius) const;
    // Three box passes each way, close to a Gaussian of that radius: soft shadows.
    Mask blurred(float radius) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<float> a_;
};

class Raster {
public:
    Raster() = default;
    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Straight colour of a pixel.
    Rgba pixel(int x, int y) const;

    // Source over: the mask's coverage times the colour's alpha lays the colour over what is there.
    void fill(const Mask& mask, Rgba color);
    // As fill, the colour running from `top` at row y0 to `bottom` at row y1 (clamped outside).
    void fillVertical(const Mask& mask, Rgba top, Rgba bottom, float y0, float y1);
    // The mask's shadow: blurred, moved by (dx, dy) pixels, in the colour.
    void shadow(const Mask& mask, float dx, float dy, float blur, Rgba color);
    // Another raster laid over this one with its top-left corner at (x, y).
    void draw(const Raster& other, int x, int y);

    // 8-bit straight RGBA, rows top first.
    std::vector<uint8_t> rgba8() const;

private:
    struct Premultiplied {
        float r = 0, g = 0, b = 0, a = 0;
    };
    void over(size_t index, Premultiplied src);
    int width_ = 0, height_ = 0;
    std::vector<Premultiplied> px_;
};

// Writes the raster as a PNG file, whole or not at all. Returns an empty string, or why it failed.
std::string writePng(const std::string& path, const Raster& raster);
std::string writeText(const std::string& path, const std::string& text);

}  // namespace leaprun::paint
