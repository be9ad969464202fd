/*
 * Provides a framebuffer to draw into without a window, and copies its pixels or the window's into
 * a picture. The usual order is create, bind, draw, then read or write a PNG. Colour and depth
 * live in renderbuffers, which can be read back but not sampled as textures. GL calls run
 * throughout, the destructor included, so the context must be current until the target is gone.
 */
#include "platform/render/offscreen_target.h"

#include "platform/core/log.h"
#include "platform/render/gl.h"

namespace leaprun {
namespace {

// Reads from whichever framebuffer is bound for reading, so callers bind theirs first.
Image readBound(int width, int height) {
    Image image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    image.flipVertically();  // GL reads bottom row first
    return image;
}

}  // namespace

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height, std::string& error) {
    // Stays 0 if the query yields nothing, and then any size is refused.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        error = str("offscreen size ", width, "x", height, " is out of range (largest ", maxSize, ")");
        return nullptr;
    }
    // Owned from here on, so an early return deletes the GL objects made so far.
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget);
    t->width_ = width;
    t->height_ = height;
    glGenFramebuffers(1, &t->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
    glGenRenderbuffers(1, &t->colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->colour_);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    // The check looks at the bound framebuffer, so it has to come before the unbinding.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = str("offscreen framebuffer incomplete (status ", status, ")");
        return nullptr;
    }
    return t;
}

OffscreenTarget::~OffscreenTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

// The viewport keeps the size bind gave it; callers set their own before drawing elsewhere.
void OffscreenTarget::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

Image OffscreenTarget::read() const {
    // Just the read binding is changed and put back, so a read in the middle of a frame does not
    // redirect drawing.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    Image image = readBound(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return image;
}

bool OffscreenTarget::writePng(const std::string& path, std::string& error) const { return read().writePng(path, error); }

Image OffscreenTarget::readDefault(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    // Framebuffer 0 is the window's own.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Image image = readBound(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return image;
}

}  // namespace leaprun
