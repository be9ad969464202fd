/*
 * Feeds made-up input to SDL by two routes. Keys, the mouse button and focus changes are built as
 * SDL events and pushed on the queue, stamped with the id of the game's window; controller buttons
 * are set on a virtual joystick instead. Window::pumpEvents later reads both, so the conversions
 * here are the reverse of the ones there and the two must change together. The SDL window is only
 * borrowed from the Window given to create(), so that Window has to outlive this object.
 */
#include "platform/window/virtual_devices.h"

#include <SDL2/SDL.h>

#include "platform/core/log.h"

namespace leaprun {
namespace {

// Relies on Key listing its letters, digits and function keys without gaps, as SDL does: Key::C is
// two past Key::A and gives SDLK_a + 2, which is SDLK_c.
SDL_Keycode sdlKey(Key key) {
    const int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return SDLK_a + (k - static_cast<int>(Key::A));
    if (key >= Key::Num0 && key <= Key::Num9) return SDLK_0 + (k - static_cast<int>(Key::Num0));
    if (key >= Key::F1 && key <= Key::F12) return SDLK_F1 + (k - static_cast<int>(Key::F1));
    switch (key) {
    case Key::Space: return SDLK_SPACE;
    case Key::Return: return SDLK_RETURN;
    case Key::Escape: return SDLK_ESCAPE;
    case Key::Backspace: return SDLK_BACKSPACE;
    case Key::Tab: return SDLK_TAB;
    case Key::Left: return SDLK_LEFT;
    case Key::Right: return SDLK_RIGHT;
    case Key::Up: return SDLK_UP;
    case Key::Down: return SDLK_DOWN;
    // A key outside the table is still queued by key(), and the window reads it back as
    // Key::Unknown.
    default: return SDLK_UNKNOWN;
    }
}

int sdlButton(ControllerButton b) {
    switch (b) {
    case ControllerButton::A: return SDL_CONTROLLER_BUTTON_A;
    case ControllerButton::B: return SDL_CONTROLLER_BUTTON_B;
    case ControllerButton::X: return SDL_CONTROLLER_BUTTON_X;
    case ControllerButton::Y: return SDL_CONTROLLER_BUTTON_Y;
    case ControllerButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case ControllerButton::Guide: return SDL_CONTROLLER_BUTTON_GUIDE;
    case ControllerButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case ControllerButton::LeftStick: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case ControllerButton::RightStick: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case ControllerButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case ControllerButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case ControllerButton::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case ControllerButton::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case ControllerButton::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case ControllerButton::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    // controllerButton() refuses this value before it could be used as a button index.
    default: return SDL_CONTROLLER_BUTTON_INVALID;
    }
}

}  // namespace

struct VirtualDevices::Impl {
    SDL_Window* window = nullptr;
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;

    // Closes the joystick before detaching its device. Each step is skipped if create() never got
    // that far, so the early returns there need no cleanup of their own.
    ~Impl() {
        if (joystick) SDL_JoystickClose(joystick);
        if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
    }
};

std::unique_ptr<VirtualDevices> VirtualDevices::create(Window& window, std::string& error) {
    if (window.offscreen()) {
        error = "an offscreen window has no game controller support";
        return nullptr;
    }
    // Must come before SDL_GL_GetCurrentWindow(), which then returns this window's SDL handle.
    window.makeCurrent();
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_GL_GetCurrentWindow();
    // Window::create carries on when the controller subsystem fails to start, so its presence has
    // to be checked here.
    if (!impl->window || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        error = "the window has no game controller support";
        return nullptr;
    }
    // A controller with the standard buttons and axes, which SDL maps as a game controller by itself.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // Covers SDL's whole button enumeration, so an SDL button number can serve directly as the
    // index of a virtual button.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Leaprun virtual controller";
    impl->deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (impl->deviceIndex < 0) {
        error = str("no virtual controller (", SDL_GetError(), ")");
        return nullptr;
    }
    impl->joystick = SDL_JoystickOpen(impl->deviceIndex);
    if (!impl->joystick) {
        error = str("the virtual controller does not open (", SDL_GetError(), ")");
        return nullptr;
    }
    return std::unique_ptr<VirtualDevices>(new VirtualDevices(std::move(impl)));
}

VirtualDevices::VirtualDevices(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VirtualDevices::~VirtualDevices() = default;

bool VirtualDevices::key(Key key, bool down, std::string& error) {
    // Zeroed, so the repeat flag stays 0 and the window takes each press as a fresh one.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(impl_->window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey(key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on failure; only 1 counts as success.
    if (SDL_PushEvent(&e) == 1) return true;
    error = str("key event not queued (", SDL_GetError(), ")");
    return false;
}

bool VirtualDevices::mouseButton(Vec2 position, bool down, std::string& error) {
    int w = 1, h = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(impl_->window, &w, &h);
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    // Undoes Window's conversion from window points to drawable pixels. With an 800x600 window and
    // a 1600x1200 drawable both factors are 2, so position (400, 900) becomes x = 200 and y =
    // (1200 - 900) / 2 = 150. A zero size leaves the factor at 1 instead of dividing by zero.
    const float sx = w > 0 ? float(dw) / float(w) : 1.0f, sy = h > 0 ? float(dh) / float(h) : 1.0f;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(impl_->window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(position.x / sx);
    e.button.y = static_cast<int>((float(dh) - position.y) / sy);
    if (SDL_PushEvent(&e) == 1) return true;
    error = str("mouse event not queued (", SDL_GetError(), ")");
    return false;
}

bool VirtualDevices::focus(bool focused, std::string& error) {
    // Only the event is made up; the system's real focus stays where it is.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(impl_->window);
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    if (SDL_PushEvent(&e) == 1) return true;
    error = str("focus event not queued (", SDL_GetError(), ")");
    return false;
}

bool VirtualDevices::controllerButton(ControllerButton button, bool down, std::string& error) {
    const int b = sdlButton(button);
    if (b == SDL_CONTROLLER_BUTTON_INVALID) {
        error = "not a controller button";
        return false;
    }
    if (SDL_JoystickSetVirtualButton(impl_->joystick, b, down ? SDL_PRESSED : SDL_RELEASED) == 0) return true;
    error = str("controller button not set (", SDL_GetError(), ")");
    return false;
}

}  // namespace leaprun
