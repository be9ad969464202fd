#include "app/frame_capture.h"

namespace leaprun {

// The world has no renderer to draw it with yet; this is where the offscreen one plugs in.
std::unique_ptr<FrameCapture> createFrameCapture(int, int, std::string& error) {
    error = "rendering is not available in this build";
    return nullptr;
}

}  // namespace leaprun
