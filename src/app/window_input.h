#pragma once
// The window's events as the world's input: keys (auto-repeat dropped), game controller buttons, the left
// mouse button and touches as pointers (the mouse is pointer 0, touches 1 to 15), focus changes and the
// drawable size.
#include <vector>

#include "platform/core/world.h"
#include "platform/window/window_event.h"
#include "platform/window/window_input.h"

namespace leaprun {

// The world's input source in the windowed game: the platform's event feed for keys, controller
// buttons, the mouse and touches, plus focus and resizes.
class WindowInputSource final : public InputSource {
public:
    // The events pumped from the window since the last frame.
    void take(const std::vector<WindowEvent>& events);
    void poll(World& world, Input& input) override;
    // The window asked to close.
    bool quitRequested() const { return quit_; }

private:
    WindowInput feed_;
    std::vector<WindowEvent> pending_;
    bool quit_ = false;
};

}  // namespace leaprun
