#pragma once
// What the window reports each frame, in the engine's own terms: positions are drawable pixels with the
// origin at the bottom left (the same frame as the UI and the pointer input), so high-DPI screens need
// no further scaling.
#include <cstdint>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace leaprun {

struct WindowEvent {
    enum class Kind {
        KeyDown, KeyUp,
        MouseDown, MouseUp, MouseMove,
        TouchDown, TouchUp, TouchMove,
        ControllerButtonDown, ControllerButtonUp,
        FocusGained, FocusLost,
        Resized,  // size holds the new drawable size
        Quit
    };
    Kind kind = Kind::Quit;
    Key key = Key::Unknown;
    bool repeat = false;         // a held key's auto-repeat
    int mouseButton = 0;         // 1 left, 2 middle, 3 right
    int64_t fingerId = 0;        // touches
    int controllerId = 0;        // controller instance
    ControllerButton button = ControllerButton::Unknown;
    Vec2 position{};             // pointer position in drawable pixels, origin bottom left
    int width = 0, height = 0;   // Resized: drawable size in pixels
};

}  // namespace leaprun
