#pragma once
// Input made by a program instead of a person, entering where a person's does: key and mouse events go
// into SDL's event queue, and a virtual game controller (SDL's virtual joystick) presses its buttons, so
// that SDL itself turns them into controller events. A scripted run of the windowed game therefore goes
// through the window's event translation, the controller mapping and the game's input like a real one.
#include <memory>
#include <string>

#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/window/window.h"
#include "platform/window/window_event.h"

namespace leaprun {

class VirtualDevices {
public:
    // Null with a reason when SDL cannot make the virtual controller. The window must exist (and not
    // be offscreen: offscreen windows have no controller support); the controller is reported to it
    // as a device added at its next event pump.
    static std::unique_ptr<VirtualDevices> create(Window& window, std::string& error);
    ~VirtualDevices();
    VirtualDevices(const VirtualDevices&) = delete;
    VirtualDevices& operator=(const VirtualDevices&) = delete;

    // Each returns false with SDL's reason in `error` when the event could not be queued.
    bool key(Key key, bool down, std::string& error);
    // The left mouse button at a point in drawable pixels, origin bottom left (the window's own frame).
    bool mouseButton(Vec2 position, bool down, std::string& error);
    // Takes effect at the window's next event pump.
    bool controllerButton(ControllerButton button, bool down, std::string& error);
    // The window losing or regaining the focus, as the system reports it.
    bool focus(bool focused, std::string& error);

private:
    struct Impl;
    explicit VirtualDevices(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace leaprun
