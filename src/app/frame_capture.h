#pragma once
// Renders the world offscreen and writes the picture as PNG, for the runner's --screenshot. It opens a
// hidden GL context of its own (no display needed), so a headless run can take pictures too.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/world.h"

namespace leaprun {

struct RenderFrame;
class Renderer;

// Fills the frame the renderer draws from the world's objects.
using RenderFrameBuilder = std::function<void(const World& world, Renderer& renderer, int width, int height,
                                              RenderFrame& frame)>;

// The world renderer's frames: the main camera's view of the scene's drawing components and its UI.
RenderFrameBuilder defaultRenderFrameBuilder();

class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    // Draws the world as it stands after the frame just run into `file`; false with a reason on failure.
    virtual bool capture(World& world, const std::string& file, std::string& error) = 0;
};

// Null with a reason when this machine cannot render offscreen. An empty builder takes the
// default.
std::unique_ptr<FrameCapture> createFrameCapture(int width, int height, std::string& error,
                                                 RenderFrameBuilder builder = {});

}  // namespace leaprun
