#pragma once
// Feeds the window's events into the engine's Input: keys as keys, game controller buttons as buttons,
// the mouse as pointer 0, each finger as a pointer of its own from 1 (in the order they touch), focus
// changes as focus.
#include <array>
#include <cstdint>

#include "platform/core/input.h"
#include "platform/window/window_event.h"

namespace leaprun {

class WindowInput {
public:
    // Queues the input part of `e` into `input`; false for events that carry none (resize, quit,
    // key repeats).
    bool feed(const WindowEvent& e, Input& input);

private:
    int pointerFor(int64_t finger, bool claim);
    void release(int64_t finger);
    static constexpr size_t kFingers = 15;  // pointer ids 1..15; Input tracks 16 with the mouse
    std::array<int64_t, kFingers> fingers_{};
    std::array<bool, kFingers> used_{};
};

}  // namespace leaprun
