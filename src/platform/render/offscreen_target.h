#pragma once
// A framebuffer of its own (colour and depth) to render into without a visible surface: screenshots,
// the headless runner and tests read it back as an Image or a PNG file.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/image.h"

namespace leaprun {

class OffscreenTarget {
public:
    // Null with a reason for an absurd size or a framebuffer the driver refuses.
    static std::unique_ptr<OffscreenTarget> create(int width, int height, std::string& error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes it the target of drawing, with the viewport over all of it.
    void bind() const;
    // Back to the window's own framebuffer.
    static void unbind();

    Image read() const;  // rows top first
    bool writePng(const std::string& path, std::string& error) const;
    // The window's framebuffer as it is now (before swapping buffers).
    static Image readDefault(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    OffscreenTarget() = default;
    uint32_t framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace leaprun
