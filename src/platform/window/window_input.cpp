/*
 * Turns window events into engine input events and queues them, one per call. Mouse presses are
 * pointer 0, and a small table gives touching fingers the ids from 1 up. A touch-down claims the
 * lowest free slot, moves look it up, and the lift frees it after its id has been copied. Losing
 * focus empties the table.
 */
#include "platform/window/window_input.h"

namespace leaprun {

// The id is the slot index plus one, because 0 belongs to the mouse: slot 0 gives pointer 1. The
// search comes before the claim, so a second touch-down of a known finger keeps its id.
int WindowInput::pointerFor(int64_t finger, bool claim) {
    for (size_t i = 0; i < kFingers; ++i)
        if (used_[i] && fingers_[i] == finger) return int(i) + 1;
    if (!claim) return -1;
    for (size_t i = 0; i < kFingers; ++i)
        if (!used_[i]) {
            used_[i] = true;
            fingers_[i] = finger;
            return int(i) + 1;
        }
    return -1;  // a sixteenth finger is ignored
}

void WindowInput::release(int64_t finger) {
    for (size_t i = 0; i < kFingers; ++i)
        if (used_[i] && fingers_[i] == finger) used_[i] = false;
}

bool WindowInput::feed(const WindowEvent& e, Input& input) {
    InputEvent out;
    out.position = e.position;
    using K = WindowEvent::Kind;
    switch (e.kind) {
    case K::KeyDown:
    case K::KeyUp:
        if (e.repeat || e.key == Key::Unknown) return false;
        out.kind = e.kind == K::KeyDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        out.key = e.key;
        break;
    case K::MouseDown:
    case K::MouseUp:
        out.kind = e.kind == K::MouseDown ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        out.pointerId = 0;
        break;
    case K::MouseMove:
        out.kind = InputEvent::Kind::PointerMove;
        break;
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp: {
        int id = pointerFor(e.fingerId, e.kind == K::TouchDown);
        // Drops the moves and the lift of a finger without a slot: one that found the table full,
        // or was forgotten when focus went.
        if (id < 0) return false;
        out.pointerId = id;
        out.kind = e.kind == K::TouchDown ? InputEvent::Kind::PointerDown
                   : e.kind == K::TouchUp ? InputEvent::Kind::PointerUp
                                          : InputEvent::Kind::PointerMove;
        if (e.kind == K::TouchUp) release(e.fingerId);
        break;
    }
    case K::ControllerButtonDown:
    case K::ControllerButtonUp:
        if (e.button == ControllerButton::Unknown) return false;
        out.kind = e.kind == K::ControllerButtonDown ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        out.button = e.button;
        break;
    case K::FocusGained:
    case K::FocusLost:
        out.kind = InputEvent::Kind::Focus;
        out.focused = e.kind == K::FocusGained;
        // Lifted while away: fingers still marked down would never be released.
        if (!out.focused) used_.fill(false);
        break;
    default:
        return false;
    }
    input.queue(out);
    return true;
}

}  // namespace leaprun
