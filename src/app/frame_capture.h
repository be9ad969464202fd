#pragma once
// Renders the world offscreen and writes the picture as PNG, for the runner's --screenshot. The render
// module supplies the drawing; a build without it gets no capture and the runner says so.
#include <memory>
#include <string>

#include "platform/core/world.h"

namespace leaprun {

class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    // Draws the world as it stands after the frame just run into `file`; false with a reason on failure.
    virtual bool capture(World& world, const std::string& file, std::string& error) = 0;
};

// Null with a reason when this build or machine cannot render offscreen.
std::unique_ptr<FrameCapture> createFrameCapture(int width, int height, std::string& error);

}  // namespace leaprun
