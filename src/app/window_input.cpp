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

void WindowInputSource::take(const std::vector<WindowEvent>& events) {
    for (const WindowEvent& e : events) {
        if (e.kind == WindowEvent::Kind::Quit) quit_ = true;
        else pending_.push_back(e);
    }
}

void WindowInputSource::poll(World& world, Input& input) {
    for (const WindowEvent& w : pending_) {
        switch (w.kind) {
            case WindowEvent::Kind::ControllerButtonDown:
            case WindowEvent::Kind::ControllerButtonUp: {
                InputEvent e;
                e.key = controllerKey(w.button);
                if (e.key == Key::Unknown) continue;
                e.kind = w.kind == WindowEvent::Kind::ControllerButtonDown ? InputEvent::Kind::KeyDown
                                                                           : InputEvent::Kind::KeyUp;
                input.queue(e);  // queued like the feed's events, so the frame sees them in order
                break;
            }
            case WindowEvent::Kind::FocusGained:
            case WindowEvent::Kind::FocusLost:
                world.setFocus(w.kind == WindowEvent::Kind::FocusGained);
                break;
            case WindowEvent::Kind::Resized:
                if (w.width > 0 && w.height > 0)
                    world.setScreenSize({static_cast<float>(w.width), static_cast<float>(w.height)});
                break;
            case WindowEvent::Kind::MouseDown:
            case WindowEvent::Kind::MouseUp:
                if (w.mouseButton == 1) feed_.feed(w, input);  // the left button is the touch
                break;
            default: feed_.feed(w, input); break;
        }
    }
    pending_.clear();
}

}  // namespace leaprun
