#include "platform/render/texture.h"

#include "platform/render/gl.h"

namespace leaprun {
namespace {

void applyOptions(const TextureOptions& o) {
    GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = o.smooth ? GL_LINEAR : GL_NEAREST;
    GLint min = o.mipmaps ? (o.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

}  // namespace

std::unique_ptr<Texture> Texture::fromImage(const Image& image, const TextureOptions& options) {
    return fromRgba(image.width(), image.height(), image.data(), options);
}

std::unique_ptr<Texture> Texture::fromRgba(int width, int height, const uint8_t* rgba, const TextureOptions& options) {
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top first, so texture coordinate v = 0 is the picture's top edge.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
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

std::unique_ptr<Texture> Texture::alphaMask(int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return nullptr;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> cleared;
    if (!pixels) {
        cleared.assign(size_t(width) * size_t(height), 0);
        pixels = cleared.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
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
