/*
 * Owns the SDL window, its OpenGL context and the opened game controllers, and turns SDL's events
 * into the engine's own. Creation starts the video subsystem, then tries context versions in order
 * until one works, and undoes everything through Impl's destructor if it fails. After that,
 * pumpEvents drains SDL's queue, keeps the focus, fullscreen and controller state current on the
 * way, and appends the translated events to the caller's list. Positions leave here in drawable
 * pixels with the origin at the bottom left, whatever the display scaling. Calls that ask OpenGL
 * something, or set the swap interval, act on the context that is current.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <map>

#include "platform/core/log.h"

namespace leaprun {
namespace {

// The ranges are mapped by offset, so Key must keep its letters, digits and function keys in SDL's
// order: SDLK_d is 3 past SDLK_a and gives the key 3 past Key::A. sdlKey in virtual_devices.cpp is
// the reverse and needs the same change when a key is added.
Key keyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    // The Android back button arrives as AC_BACK; the game treats it as Escape.
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Unknown;
    }
}

ControllerButton buttonFromSdl(uint8_t b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
    case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
    case SDL_CONTROLLER_BUTTON_X: return ControllerButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return ControllerButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return ControllerButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return ControllerButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return ControllerButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return ControllerButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ControllerButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ControllerButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::DpadRight;
    // A button without a case still reaches the game as an event, with Unknown as its button.
    default: return ControllerButton::Unknown;
    }
}

// SDL can start with one of these drivers when no display is there, and a window would then open
// with nothing to see. No driver at all counts the same.
bool isDisplayless(const char* driver) {
    std::string d = driver ? driver : "";
    return d.empty() || d == "offscreen" || d == "dummy" || d == "evdev";
}

struct GlRequest {
    int profile, major, minor;
};

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    bool controllerSubsystem = false;

    // Releases in reverse order of creation: the context goes before its window, and the
    // subsystems last, since the calls above still need them. SDL counts subsystem starts, so
    // another window that is still open keeps its own.
    ~Impl() {
        for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (controllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Flips y and scales from window units to pixels: in an 800x600 window with a 1600x1200
    // drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A zero size, which would divide
    // by zero, gives a factor of 1.
    Vec2 fromWindowPoint(int x, int y) const {
        int w = 1, h = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        float sx = w > 0 ? float(dw) / float(w) : 1.0f, sy = h > 0 ? float(dh) / float(h) : 1.0f;
        return {float(x) * sx, float(dh) - float(y) * sy};
    }
    // SDL gives touches as fractions of the window, so the window size is not needed: (0.25, 0.25)
    // on a 1080x1920 drawable is (270, 1440).
    Vec2 fromTouch(float nx, float ny) const {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {nx * float(dw), (1.0f - ny) * float(dh)};
    }
};

std::unique_ptr<Window> Window::create(const WindowSettings& settings, std::string& error) {
    // Checked before SDL is touched, so a refusal has nothing to undo. 16384 itself is still
    // allowed.
    if (settings.width <= 0 || settings.height <= 0 || settings.width > 16384 || settings.height > 16384) {
        error = str("window size ", settings.width, "x", settings.height, " is out of range");
        return nullptr;
    }
    // Offscreen wins over a driver named in the settings.
    std::string driver = settings.offscreen ? std::string("offscreen") : settings.videoDriver;
    // An explicit choice outranks SDL_VIDEODRIVER from the environment; without one the environment
    // (or SDL's own order) decides, also after an earlier window chose.
    if (driver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    else SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    // Touches are reported as touches; synthetic mouse events would count every tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto noDisplay = [&](const std::string& why) {
        error = "no display could be opened (" + why + "); run with --headless to play without a window";
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (settings.offscreen) error = str("offscreen rendering is not available (", SDL_GetError(), ")");
        else noDisplay(SDL_GetError());
        return nullptr;
    }
    // Made only once video has started, because its destructor stops video; from here on every
    // return releases what was opened so far.
    auto impl = std::make_unique<Impl>();
    if (!settings.offscreen && isDisplayless(SDL_GetCurrentVideoDriver())) {
        noDisplay(str("only the display-less video driver '", SDL_GetCurrentVideoDriver(), "' is available"));
        return nullptr;
    }
    // A failure here is not fatal: the window works without controllers, and the flag makes the
    // destructor stop only what was started.
    impl->controllerSubsystem = !settings.offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why the two sizes are asked for separately throughout.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else {
        if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
        // The desktop kind of fullscreen covers the screen at its present resolution instead of
        // switching the display mode.
        if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
#ifdef __ANDROID__
    const GlRequest requests[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
#else
    // In order of preference: the ES context is tried only when the desktop one cannot be made, or
    // at once when embeddedGl is set.
    const GlRequest requests[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
#endif
    std::string lastError;
    for (const GlRequest& r : requests) {
        if (settings.embeddedGl && r.profile != SDL_GL_CONTEXT_PROFILE_ES) continue;
        // Clears what the previous attempt asked for. The attributes must be set before
        // SDL_CreateWindow, since the window's pixel format is chosen from them, so each attempt
        // makes a new window.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height, flags);
        if (!impl->window) {
            lastError = SDL_GetError();
            break;
        }
        impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context) break;
        // Copied before the window is destroyed, as later SDL calls may replace the message.
        lastError = SDL_GetError();
        SDL_DestroyWindow(impl->window);
        // Cleared so that Impl's destructor does not destroy the same window a second time.
        impl->window = nullptr;
    }
    if (!impl->context) {
        if (settings.offscreen) error = "offscreen rendering is not available (" + lastError + ")";
        else if (!impl->window) noDisplay(lastError);
        else error = "no OpenGL 3.3 or OpenGL ES 3.0 context could be created (" + lastError + ")";
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(std::move(impl)));
    window->offscreen_ = settings.offscreen;
    window->fullscreen_ = settings.fullscreen && !settings.offscreen;
    // Relies on SDL_GL_CreateContext having left the new context current, as does the version
    // logged below. An offscreen window never waits for the display.
    window->setVsync(settings.vsync && !settings.offscreen);
    Log::info(str("window: ", SDL_GetCurrentVideoDriver(), ", ", window->glVersion(), ", ",
                  window->drawableWidth(), "x", window->drawableHeight()));
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

// In the switch, break leads to the push at the bottom, while continue goes on to the next SDL
// event and reports nothing. The list is appended to, not cleared.
void Window::pumpEvents(std::vector<WindowEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent w;
        switch (e.type) {
        case SDL_QUIT:
            w.kind = WindowEvent::Kind::Quit;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            w.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            w.key = keyFromSdl(e.key.keysym.sym);
            w.repeat = e.key.repeat != 0;
            // Skipping repeats keeps a held F11 from flipping back and forth. The key press is
            // still passed on to the game.
            if (w.kind == WindowEvent::Kind::KeyDown && w.key == Key::F11 && !w.repeat) setFullscreen(!fullscreen_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Backs up the hints set in create(): a mouse event made from a touch is dropped here,
            // since the touch is reported itself.
            if (e.button.which == SDL_TOUCH_MOUSEID) continue;
            w.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseDown : WindowEvent::Kind::MouseUp;
            w.mouseButton = e.button.button;
            w.position = impl_->fromWindowPoint(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
            w.kind = WindowEvent::Kind::MouseMove;
            w.position = impl_->fromWindowPoint(e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            w.kind = e.type == SDL_FINGERDOWN ? WindowEvent::Kind::TouchDown
                     : e.type == SDL_FINGERUP ? WindowEvent::Kind::TouchUp
                                              : WindowEvent::Kind::TouchMove;
            w.fingerId = e.tfinger.fingerId;
            w.position = impl_->fromTouch(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL sends button events only for opened controllers. On arrival the event carries a
            // device index, but removal and button events carry an instance id, so the map is
            // keyed by the instance id.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                impl_->controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            continue;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = impl_->controllers.find(e.cdevice.which);
            // A controller that could not be opened was never entered, so its removal finds
            // nothing to close.
            if (it != impl_->controllers.end()) {
                SDL_GameControllerClose(it->second);
                impl_->controllers.erase(it);
            }
            continue;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            w.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEvent::Kind::ControllerButtonDown
                                                        : WindowEvent::Kind::ControllerButtonUp;
            w.controllerId = e.cbutton.which;
            w.button = buttonFromSdl(e.cbutton.button);
            break;
        // A phone sends the app to the background instead of taking the window's focus.
        case SDL_APP_WILLENTERBACKGROUND:
            w.kind = WindowEvent::Kind::FocusLost;
            focused_ = false;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            w.kind = WindowEvent::Kind::FocusGained;
            focused_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused_ = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                w.kind = focused_ ? WindowEvent::Kind::FocusGained : WindowEvent::Kind::FocusLost;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                w.kind = WindowEvent::Kind::Resized;
                // Asks for the drawable size because the event itself carries window units, which
                // are smaller numbers on a scaled display.
                w.width = drawableWidth();
                w.height = drawableHeight();
            } else {
                continue;
            }
            break;
        default:
            continue;
        }
        out.push_back(w);
    }
}

void Window::swapBuffers() { SDL_GL_SwapWindow(impl_->window); }

void Window::makeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void Window::setFullscreen(bool on) {
    // Asking for the present state does nothing, and an offscreen window stays as it is.
    if (offscreen_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(str("window: fullscreen switch failed (", SDL_GetError(), ")"));
        return;
    }
    // Set only after SDL has agreed, so after a failed switch the next F11 tries the same change
    // again.
    fullscreen_ = on;
}

void Window::setVsync(bool on) {
    // Adaptive vsync first (tears instead of halving the rate on a late frame), then plain vsync.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Also reached when adaptive vsync is refused; with on false, the interval 0 makes swaps
    // return without waiting.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// Asked afresh on each call, so the answer follows resizes and fullscreen switches with no stored
// copy to keep in step.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

// Pixels per window unit: a drawable 2400 wide in a window 1200 wide gives 2. A width of 0 gives
// 1.
float Window::pixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w > 0 ? float(drawableWidth()) / float(w) : 1.0f;
}

std::string Window::glVersion() const {
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, and a failed lookup or a missing context gives an
    // empty string instead of a crash.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kVersion = 0x1F02;  // GL_VERSION; the window module keeps no GL headers
    const unsigned char* v = getString ? getString(kVersion) : nullptr;
    if (!v) return {};
    std::string s = reinterpret_cast<const char*>(v);
    // Embedded versions already begin with their name and stay as they are; a desktop "3.3.0"
    // becomes "OpenGL 3.3.0".
    return s.rfind("OpenGL ES", 0) == 0 ? s : "OpenGL " + s;
}

// Depends on the prefix that glVersion() leaves in place; an empty version counts as not embedded.
bool Window::glIsEmbedded() const { return glVersion().rfind("OpenGL ES", 0) == 0; }

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace leaprun
