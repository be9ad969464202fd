/*
 * Draws a World into an offscreen target in a hidden window's GL context and saves the picture as
 * a PNG. createFrameCapture builds the window, the renderer and the target in that order, because
 * the later two need the window's context, and hands all three to an OffscreenCapture. Each
 * capture then has the builder fill a fresh RenderFrame, renders it into the target and writes the
 * file.
 */
#include "app/frame_capture.h"

#include "app/loaded_libraries.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {

namespace {

class OffscreenCapture final : public FrameCapture {
public:
    OffscreenCapture(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer,
                     std::unique_ptr<OffscreenTarget> target, RenderFrameBuilder builder)
        : window_(std::move(window)), renderer_(std::move(renderer)), target_(std::move(target)),
          builder_(std::move(builder)) {}
    ~OffscreenCapture() override {
        window_->makeCurrent();  // GL objects go while their context is current
        target_.reset();
        renderer_.reset();
    }

    bool capture(World& world, const std::string& file, std::string& error) override {
        // Another window's context may have become current since the last capture.
        window_->makeCurrent();
        RenderFrame frame;
        // Set before the builder runs, so the builder can already read it from the frame.
        frame.alpha = world.time().physicsAlpha;
        builder_(world, *renderer_, target_->width(), target_->height(), frame);
        target_->bind();
        renderer_->render(frame, target_->width(), target_->height());
        // Unbound before the file is written, so a failed write does not leave the target bound.
        OffscreenTarget::unbind();
        return target_->writePng(file, error);
    }

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<OffscreenTarget> target_;
    RenderFrameBuilder builder_;
};

}  // namespace

RenderFrameBuilder defaultRenderFrameBuilder() { return WorldRenderer::frameBuilder(); }

std::unique_ptr<FrameCapture> createFrameCapture(int width, int height, std::string& error, RenderFrameBuilder builder) {
    WindowSettings settings;
    settings.offscreen = true;
    settings.width = width;
    settings.height = height;
    std::unique_ptr<Window> window = Window::create(settings, error);
    // On this and the later failures error holds the reason, and the pieces already made are
    // released on return.
    if (!window) return nullptr;
    pinLoadedLibraries();
    const ShaderDialect dialect = window->glIsEmbedded() ? ShaderDialect::Embedded300 : ShaderDialect::Desktop330;
    std::unique_ptr<Renderer> renderer = Renderer::create(dialect, error);
    if (!renderer) return nullptr;
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(width, height, error);
    if (!target) return nullptr;
    // An empty std::function tests false and would throw when called, so the default takes its
    // place here.
    return std::make_unique<OffscreenCapture>(std::move(window), std::move(renderer), std::move(target),
                                              builder ? std::move(builder) : defaultRenderFrameBuilder());
}

}  // namespace leaprun
