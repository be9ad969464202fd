/*
 * Creates 2D textures in two layouts, four-channel RGBA and one-channel masks, and replaces
 * rectangles in them later. Each factory checks the size, creates and binds a texture, fills level
 * 0, then sets sampling on that same binding, so the order of these steps matters. The layout is
 * recorded in a flag that decides which update method takes effect; the other returns without
 * touching GL. Creating or updating leaves the texture bound to GL_TEXTURE_2D on the active unit.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <vector>

#include "platform/render/gl.h"

namespace leaprun {
namespace {

void applyOptions(const TextureOptions& o) {
    GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = o.smooth ? GL_LINEAR : GL_NEAREST;
    // Only minification can use mipmap filters. Without mipmaps the plain filter must be set
    // explicitly, since GL's default minification filter expects a full chain and a texture with
    // level 0 alone would be incomplete.
    GLint min = o.mipmaps ? (o.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

// Zeroes a texture bound now, allocated without pixels, in bands of at most 64 KiB.
void clearBound(int width, int height, GLenum format, int bytesPerTexel) {
    // A 1024-wide RGBA texture has 4096 bytes per row, so it is cleared 16 rows at a time. A row
    // wider than 64 KiB divides to 0, which the clamp raises to 1 so the loop still advances.
    const int rows = std::clamp(65536 / std::max(1, width * bytesPerTexel), 1, height);
    const std::vector<uint8_t> zeros(size_t(width) * size_t(rows) * size_t(bytesPerTexel), 0);
    for (int y = 0; y < height; y += rows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, std::min(rows, height - y), format, GL_UNSIGNED_BYTE,
                        zeros.data());
}

// A new texture, bound, holding `pixels` (rows top first, so texture coordinate v = 0 is the picture's
// top edge), or cleared when there are none.
GLuint created(GLint internalFormat, GLenum format, int bytesPerTexel, int width, int height, const uint8_t* pixels) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // GL assumes rows padded to 4 bytes by default; a 5-pixel-wide mask row would then be read as
    // 8 bytes, skewing the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // Storage allocated from a null pointer has undefined contents until written.
    if (!pixels) clearBound(width, height, format, bytesPerTexel);
    return tex;
}

}  // namespace

std::unique_ptr<Texture> Texture::cleared(int width, int height, const TextureOptions& options) {
    if (width <= 0 || height <= 0) return nullptr;
    const GLuint tex = created(GL_RGBA8, GL_RGBA, 4, width, height, nullptr);
    applyOptions(options);
    // Mipmaps are derived from level 0, so this has to follow the fill.
    if (options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return std::unique_ptr<Texture>(new Texture(tex, width, height, false));
}

std::unique_ptr<Texture> Texture::fromImage(const Image& image, const TextureOptions& options) {
    return fromRgba(image.width(), image.height(), image.data(), options);
}

std::unique_ptr<Texture> Texture::fromRgba(int width, int height, const uint8_t* rgba, const TextureOptions& options) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    const GLuint tex = created(GL_RGBA8, GL_RGBA, 4, width, height, rgba);
    applyOptions(options);
    if (options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return std::unique_ptr<Texture>(new Texture(tex, width, height, false));
}

std::unique_ptr<Texture> Texture::loadPng(const std::string& path, std::string& error,
                                          const TextureOptions& options) {
    auto image = Image::loadPng(path, error);
    if (!image) return nullptr;
    return fromImage(*image, options);
}

// Null pixels are allowed here, unlike in fromRgba, and give a zeroed mask. The value is stored in
// the red channel.
std::unique_ptr<Texture> Texture::alphaMask(int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return nullptr;
    const GLuint tex = created(GL_R8, GL_RED, 1, width, height, pixels);
    applyOptions({});
    return std::unique_ptr<Texture>(new Texture(tex, width, height, true));
}

void Texture::updateAlphaMask(int x, int y, int width, int height, const uint8_t* pixels) {
    if (!alphaMask_ || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, handle_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
}

void Texture::updateRgba(int x, int y, int width, int height, const uint8_t* rgba) {
    // A rectangle that crosses an edge is dropped whole, not clipped: at x = 250 and width 10 in a
    // 256-wide texture, 260 exceeds 256 and nothing is uploaded.
    if (alphaMask_ || width <= 0 || height <= 0 || !rgba || x < 0 || y < 0 || x + width > width_ || y + height > height_)
        return;
    glBindTexture(GL_TEXTURE_2D, handle_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

Texture::~Texture() {
    if (handle_) glDeleteTextures(1, &handle_);
}

}  // namespace leaprun
