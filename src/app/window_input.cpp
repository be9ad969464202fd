#include "app/window_input.h"

#include <utility>

namespace leaprun {

namespace {

constexpr std::pair<ControllerButton, std::string_view> kButtonNames[] = {
    {ControllerButton::A, "A"}, {ControllerButton::B, "B"}, {ControllerButton::X, "X"}, {ControllerButton::Y, "Y"},
    {ControllerButton::Back, "Back"}, {ControllerButton::Guide, "Guide"}, {ControllerButton::Start, "Start"},
    {ControllerButton::LeftStick, "LeftStick"}, {ControllerButton::RightStick, "RightStick"},
    {ControllerButton::LeftShoulder, "LeftShoulder"}, {ControllerButton::RightShoulder, "RightShoulder"},
    {ControllerButton::DpadUp, "DpadUp"}, {ControllerButton::DpadDown, "DpadDown"},
    {ControllerButton::DpadLeft, "DpadLeft"}, {ControllerButton::DpadRight, "DpadRight"},
};

}  // namespace

Key controllerKey(ControllerButton b) {
    switch (b) {
        case ControllerButton::A: return Key::Space;
        case ControllerButton::B: return Key::S;
        case ControllerButton::Start:
        case ControllerButton::Back: return Key::Escape;
        case ControllerButton::DpadLeft: return Key::Left;
        case ControllerButton::DpadRight: return Key::Right;
        case ControllerButton::DpadUp: return Key::Up;
        case ControllerButton::DpadDown: return Key::Down;
        case ControllerButton::Unknown: return Key::Unknown;
        default: return Key::Return;
    }
}

ControllerButton controllerButtonFromName(std::string_view name) {
    for (const auto& [button, n] : kButtonNames)
        if (n == name) return button;
    return ControllerButton::Unknown;
}

}  // namespace leaprun

#if LEAPRUN_HAS_WINDOW

namespace leaprun {

namespace {

int touchPointer(int64_t fingerId) {
    return 1 + static_cast<int>((fingerId % 15 + 15) % 15);
}

}  // namespace

void WindowInput::take(const std::vector<WindowEvent>& events) {
    for (const WindowEvent& e : events) {
        if (e.kind == WindowEvent::Kind::Quit) quit_ = true;
        else pending_.push_back(e);
    }
}

void WindowInput::poll(World& world, Input& input) {
    for (const WindowEvent& w : pending_) {
        InputEvent e;
        e.position = w.position;
        switch (w.kind) {
            case WindowEvent::Kind::KeyDown:
            case WindowEvent::Kind::KeyUp:
                if (w.repeat || w.key == Key::Unknown) continue;
                e.kind = w.kind == WindowEvent::Kind::KeyDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                e.key = w.key;
                break;
            case WindowEvent::Kind::ControllerButtonDown:
            case WindowEvent::Kind::ControllerButtonUp:
                e.key = controllerKey(w.button);
                if (e.key == Key::Unknown) continue;
                e.kind = w.kind == WindowEvent::Kind::ControllerButtonDown ? InputEvent::Kind::KeyDown
                                                                           : InputEvent::Kind::KeyUp;
                break;
            case WindowEvent::Kind::MouseDown:
            case WindowEvent::Kind::MouseUp:
                if (w.mouseButton != 1) continue;
                e.kind = w.kind == WindowEvent::Kind::MouseDown ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
                break;
            case WindowEvent::Kind::MouseMove: e.kind = InputEvent::Kind::PointerMove; break;
            case WindowEvent::Kind::TouchDown: e.kind = InputEvent::Kind::PointerDown; e.pointerId = touchPointer(w.fingerId); break;
            case WindowEvent::Kind::TouchUp: e.kind = InputEvent::Kind::PointerUp; e.pointerId = touchPointer(w.fingerId); break;
            case WindowEvent::Kind::TouchMove: e.kind = InputEvent::Kind::PointerMove; e.pointerId = touchPointer(w.fingerId); break;
            case WindowEvent::Kind::FocusGained:
            case WindowEvent::Kind::FocusLost:
                world.setFocus(w.kind == WindowEvent::Kind::FocusGained);
                continue;
            case WindowEvent::Kind::Resized:
                if (w.width > 0 && w.height > 0)
                    world.setScreenSize({static_cast<float>(w.width), static_cast<float>(w.height)});
                continue;
            case WindowEvent::Kind::Quit: continue;
        }
        input.apply(e);
    }
    pending_.clear();
}

}  // namespace leaprun

#endif
