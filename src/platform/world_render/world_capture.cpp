/*
 * Renders a world into a fixed-size offscreen target and reads the picture back, using a hidden
 * window for its GL context. Creation goes window, renderer, target, world renderer, and stops at
 * the first failure. Drawing makes the context current, binds the target, renders and reads.
 */
#include "platform/world_render/world_capture.h"

#include "platform/render/offscreen_target.h"
#include "platform/window/window.h"

namespace leaprun {

std::unique_ptr<WorldCapture> WorldCapture::create(int width, int height, std::string& error) {
    std::unique_ptr<WorldCapture> c(new WorldCapture);
    WindowSettings s;
    s.offscreen = true;
    s.width = width;
    s.height = height;
    c->window_ = Window::create(s, error);
    if (!c->window_) return nullptr;
    ShaderDialect dialect = c->window_->glIsEmbedded() ? ShaderDialect::Embedded300 : ShaderDialect::Desktop330;
    c->renderer_ = Renderer::create(dialect, error);
    if (!c->renderer_) return nullptr;
    c->target_ = OffscreenTarget::create(width, height, error);
    if (!c->target_) return nullptr;
    c->worldRenderer_ = std::make_unique<WorldRenderer>(*c->renderer_);
    c->width_ = width;
    c->height_ = height;
    return c;
}

// GL objects go before the context that holds them.
WorldCapture::~WorldCapture() {
    // The window is null when creation failed at its first step, since the half-built object is
    // destroyed through here too.
    if (window_) window_->makeCurrent();
    // The world renderer refers to the renderer, so it goes first.
    worldRenderer_.reset();
    target_.reset();
    renderer_.reset();
    window_.reset();
}

Image WorldCapture::draw(World& world) {
    window_->makeCurrent();
    target_->bind();
    worldRenderer_->render(world, width_, height_);
    return target_->read();
}

bool WorldCapture::capture(World& world, const std::string& file, std::string& error) {
    return draw(world).writePng(file, error);
}

}  // namespace leaprun
