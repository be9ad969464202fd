/*
 * Combines coverage masks, lays colours through them onto a float canvas, and turns the canvas
 * into 8-bit pixels and a PNG encoded in memory. Mask operations return a new mask and leave their
 * operands alone. Painting with a mask or with another raster ends in over, the single source-over
 * step. Canvas pixels stay premultiplied until pixel or rgba8 divides the alpha out again.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

#include "whole_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace leaprun::paint {
namespace {

// NaN and both infinities become 0, so a bad value paints nothing instead of spreading through
// later blends.
float clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One box pass of the given half width along rows (horizontal) or columns, edges clamped to zero.
void boxPass(std::vector<float>& a, int width, int height, int half, bool horizontal) {
    if (half <= 0) return;
    const int n = horizontal ? width : height, lines = horizontal ? height : width;
    const float scale = 1.0f / float(2 * half + 1);
    // The pass writes back into a, so each line is copied first; the sliding sum must subtract the
    // old values, not the averaged ones.
    std::vector<float> line(static_cast<size_t>(n));
    for (int l = 0; l < lines; ++l) {
        auto index = [&](int i) { return horizontal ? size_t(l) * size_t(width) + size_t(i) : size_t(i) * size_t(width) + size_t(l); };
        for (int i = 0; i < n; ++i) line[size_t(i)] = a[index(i)];
        // A running sum makes the cost independent of half. It is a double so that rounding errors
        // from the many additions and subtractions stay small.
        double sum = 0;
        for (int i = -half; i <= half; ++i) sum += (i >= 0 && i < n) ? line[size_t(i)] : 0.0f;
        for (int i = 0; i < n; ++i) {
            a[index(i)] = float(sum) * scale;
            const int out = i - half, in = i + half + 1;
            if (out >= 0) sum -= line[size_t(out)];
            if (in < n) sum += line[size_t(in)];
        }
    }
}

}  // namespace

// Writes out only once every digit has been accepted, so a failed parse leaves the caller's
// default in place. Six digits leave alpha at 1.
bool Rgba::parse(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        c[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

Rgba Rgba::darker(float amount) const { return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a}; }
Rgba Rgba::lighter(float amount) const { return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a}; }

// The alpha argument replaces any alpha given by an eight-digit string.
Rgba hex(const char* rrggbb, float alpha) {
    Rgba c;
    Rgba::parse(rrggbb, c);
    c.a = alpha;
    return c;
}

// A negative size becomes an empty mask. The sizes must be declared before a_, because its length
// is computed from them.
Mask::Mask(int width, int height, float fill)
    : width_(std::max(0, width)), height_(std::max(0, height)), a_(size_t(width_) * size_t(height_), fill) {}

// Reading 0 outside lets unite, subtract and intersect take a mask of another size; the result
// keeps the size of the mask they are called on.
float Mask::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return (*this)(x, y);
}

float Mask::total() const {
    double sum = 0;
    for (float v : a_) sum += v;
    return float(sum);
}

Mask Mask::unite(const Mask& other) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out(x, y) = std::max((*this)(x, y), other.at(x, y));
    return out;
}

// Caps coverage at what the other mask leaves free, rather than taking the difference: 0.8 less
// 0.5 gives 0.5, not 0.3.
Mask Mask::subtract(const Mask& other) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out(x, y) = std::min((*this)(x, y), 1.0f - other.at(x, y));
    return out;
}

Mask Mask::intersect(const Mask& other) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out(x, y) = std::min((*this)(x, y), other.at(x, y));
    return out;
}

Mask Mask::scaled(float factor) const {
    Mask out = *this;
    for (float& v : out.a_) v = clamp01(v * factor);
    return out;
}

Mask Mask::shifted(int dx, int dy) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out(x, y) = at(x - dx, y - dy);
    return out;
}

// Takes the largest weighted neighbour within the disk. For radius 2 the weight is 1 up to a
// distance of 1.5, 0.5 at distance 2 and 0 from 2.5 on. The work per pixel grows with the square
// of the radius.
Mask Mask::dilated(float radius) const {
    if (!(radius > 0)) return *this;
    const int reach = int(std::ceil(radius + 1));
    // The disk's offsets with the weight each gives a neighbour at that distance (a soft rim).
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const float w = clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
            if (w > 0) taps.push_back({dx, dy, w});
        }
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float best = 0;
            for (const Tap& t : taps) {
                const float v = at(x + t.dx, y + t.dy) * t.weight;
                if (v > best) best = v;
            }
            out(x, y) = best;
        }
    return out;
}

Mask Mask::blurred(float radius) const {
    if (!(radius > 0)) return *this;
    Mask out = *this;
    // Three box passes of width w have the variance of a Gaussian with sigma^2 = (w^2 - 1) / 4.
    const float sigma = radius / 2;
    // Solves the variance formula for the half width, with w = 2 * half + 1. Radius 7 gives sigma
    // 3.5, half 3 and a window of 7 pixels. The minimum of 1 makes even a tiny positive radius
    // blur a little.
    const int half = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(out.a_, width_, height_, half, true);
        boxPass(out.a_, width_, height_, half, false);
    }
    return out;
}

Raster::Raster(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), px_(size_t(width_) * size_t(height_)) {}

// Divides the alpha back out; the test for zero alpha keeps that division defined.
Rgba Raster::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const Premultiplied& p = px_[size_t(y) * size_t(width_) + size_t(x)];
    if (p.a <= 0) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// The caller checks the bounds and passes a colour already multiplied by its alpha. What lies
// beneath is kept in proportion to 1 - alpha: half-opaque over opaque stays opaque.
void Raster::over(size_t i, Premultiplied s) {
    Premultiplied& d = px_[i];
    const float keep = 1 - s.a;
    d = {s.r + d.r * keep, s.g + d.g * keep, s.b + d.b * keep, s.a + d.a * keep};
}

void Raster::fill(const Mask& mask, Rgba c) { fillVertical(mask, c, c, 0, 1); }

void Raster::fillVertical(const Mask& mask, Rgba top, Rgba bottom, float y0, float y1) {
    for (int y = 0; y < height_; ++y) {
        // Measured at the row's centre: from y0 = 0 to y1 = 10, row 0 gets 0.05 and row 9 gets
        // 0.95. If y1 is not below y0 on the canvas, the top colour is used throughout.
        const float t = y1 > y0 ? clamp01((float(y) + 0.5f - y0) / (y1 - y0)) : 0.0f;
        const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                     top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < width_; ++x) {
            const float a = clamp01(mask.at(x, y) * c.a);
            if (a <= 0) continue;
            over(size_t(y) * size_t(width_) + size_t(x), {c.r * a, c.g * a, c.b * a, a});
        }
    }
}

// The shift comes first and is rounded to whole pixels, so coverage moved off the mask is gone
// before the blur and cannot bleed back in.
void Raster::shadow(const Mask& mask, float dx, float dy, float blur, Rgba color) {
    fill(mask.shifted(int(std::lround(dx)), int(std::lround(dy))).blurred(blur), color);
}

// Parts that fall outside this raster are clipped, so negative offsets are allowed. The pixels are
// premultiplied already and go to over as they are.
void Raster::draw(const Raster& other, int ox, int oy) {
    for (int y = 0; y < other.height_; ++y)
        for (int x = 0; x < other.width_; ++x) {
            const int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const Premultiplied& s = other.px_[size_t(y) * size_t(other.width_) + size_t(x)];
            if (s.a > 0) over(size_t(ty) * size_t(width_) + size_t(tx), s);
        }
}

// PNG stores straight alpha, so colour is divided by alpha before rounding to bytes. Fully
// transparent pixels become four zeros.
std::vector<uint8_t> Raster::rgba8() const {
    std::vector<uint8_t> out(px_.size() * 4);
    auto byte = [](float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        const Premultiplied& p = px_[i];
        const float a = clamp01(p.a);
        const float inv = a > 0 ? 1 / a : 0;
        out[i * 4 + 0] = a > 0 ? byte(p.r * inv) : 0;
        out[i * 4 + 1] = a > 0 ? byte(p.g * inv) : 0;
        out[i * 4 + 2] = a > 0 ? byte(p.b * inv) : 0;
        out[i * 4 + 3] = byte(a);
    }
    return out;
}

std::string writeText(const std::string& path, const std::string& text) { return tools::writeWholeFile(path, text); }

std::string writePng(const std::string& path, const Raster& raster) {
    if (raster.width() <= 0 || raster.height() <= 0) return path + ": empty picture";
    const std::vector<uint8_t> pixels = raster.rgba8();
    std::string bytes;
    // The encoder may deliver its output in several pieces, so each is appended. The file is
    // written only after encoding has succeeded.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &bytes, raster.width(), raster.height(), 4, pixels.data(), raster.width() * 4))
        return path + ": PNG encoding failed";
    return writeText(path, bytes);
}

}  // namespace leaprun::paint
