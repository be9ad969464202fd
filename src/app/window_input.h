#pragma once
// The window's events as the world's input: keys (auto-repeat dropped), the left mouse button and touches
// as pointers (the mouse is pointer 0, touches 1 to 15), a game controller's buttons as the keys they
// stand for, focus changes and the drawable size.
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/window/window_event.h"
#include "platform/window/window_input.h"

namespace leaprun {

// The key a game controller button stands for: A jumps like Space, B slides like S, Start (and Back)
// pause like Escape, the pad moves like the arrow keys, and every other button reads as Return, so that
// any button counts as a press (it starts a waiting level, holds the jetpack).
Key controllerKey(ControllerButton button);
// "A", "Start", "DpadLeft", ... as scripts name them; Unknown for other names.
ControllerButton controllerButtonFromName(std::string_view name);

// The world's input source in the windowed game: the platform's event feed for keys, the mouse and
// touches, plus the game's controller mapping, focus and resizes.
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
