#pragma once
// A GL context, renderer and offscreen target of width x height pixels over SDL's offscreen driver, as
// the drawing benchmarks measure frames; `error` says why when any of them could not be made.
#include <memory>
#include <string>

#include "platform/render/offscreen_target.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

namespace leaprun {

struct OffscreenGl {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<OffscreenTarget> target;
    std::string error;

    OffscreenGl(int width, int height) {
        WindowSettings s;
        s.offscreen = true;
        s.width = width;
        s.height = height;
        window = Window::create(s, error);
        if (!window) return;
        renderer = Renderer::create(window->glIsEmbedded() ? ShaderDialect::Embedded300 : ShaderDialect::Desktop330, error);
        if (!renderer) return;
        target = OffscreenTarget::create(width, height, error);
        if (target) target->bind();
    }
};

}  // namespace leaprun
