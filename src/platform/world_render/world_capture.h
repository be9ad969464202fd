#pragma once
// Pictures of a World without a window: an offscreen GL context (SDL's offscreen driver over EGL), a
// renderer and a target of a fixed size. The runner's --screenshot and tests use it.
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/image.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {

class OffscreenTarget;
class Window;

class WorldCapture {
public:
    // Null with a one-line reason when offscreen rendering is not available here.
    static std::unique_ptr<WorldCapture> create(int width, int height, std::string& error);
    ~WorldCapture();

    // Draws the world as it stands and keeps the picture.
    Image draw(World& world);
    // Draws and writes a PNG; false with a reason when the file cannot be written.
    bool capture(World& world, const std::string& file, std::string& error);

    WorldRenderer& worldRenderer() { return *worldRenderer_; }
    Renderer& renderer() { return *renderer_; }

private:
    WorldCapture() = default;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<OffscreenTarget> target_;
    std::unique_ptr<WorldRenderer> worldRenderer_;
    int width_ = 0, height_ = 0;
};

}  // namespace leaprun
