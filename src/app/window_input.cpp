/*
 * Holds window events between frames: take() queues them, and poll() applies them to the world and
 * its input in arrival order, then empties the queue. A quit request never enters the queue; it
 * sets a flag that stays set.
 */
#include "app/window_input.h"

namespace leaprun {

void WindowInputSource::take(const std::vector<WindowEvent>& events) {
    for (const WindowEvent& e : events) {
        if (e.kind == WindowEvent::Kind::Quit) quit_ = true;
        else pending_.push_back(e);
    }
}

void WindowInputSource::poll(World& world, Input& input) {
    for (const WindowEvent& w : pending_) {
        switch (w.kind) {
            case WindowEvent::Kind::FocusGained:
            case WindowEvent::Kind::FocusLost:
                world.setFocus(w.kind == WindowEvent::Kind::FocusGained);
                break;
            case WindowEvent::Kind::Resized:
                // A size with a zero side is skipped, so the world keeps its last one.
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
