#pragma once
// The game window and its OpenGL context over SDL2. One window per process. With `offscreen` it uses
// SDL's offscreen video driver (EGL, no display needed): the same GL code path renders into a hidden
// surface, which the headless runner and the tests read back.
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_event.h"

namespace leaprun {

struct WindowSettings {
    std::string title = "Leaprun";
    int width = 1280, height = 720;  // window size in screen units; the drawable may be larger (high DPI)
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    bool offscreen = false;          // hidden surface over EGL, for headless rendering
    bool embeddedGl = false;         // ask for GLES 3.0 even where desktop GL 3.3 is available
    // SDL video driver to use; empty picks the system's own. A windowed game that ends up on a
    // display-less driver (offscreen, dummy) reports that no display could be opened.
    std::string videoDriver;
};

class Window {
public:
    // Null with a one-line reason when no window or GL context can be had; never throws.
    static std::unique_ptr<Window> create(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains the platform's queue into `out` (appended). F11 toggles fullscreen here and is still reported.
    void pumpEvents(std::vector<WindowEvent>& out);
    void swapBuffers();
    void makeCurrent();  // its GL context becomes the thread's current one

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void setVsync(bool on);
    bool focused() const { return focused_; }
    bool offscreen() const { return offscreen_; }

    int drawableWidth() const;
    int drawableHeight() const;
    float pixelScale() const;  // drawable pixels per window unit (2 on a typical high-DPI screen)
    // "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.0 ..."; the renderer picks its shader dialect by it.
    std::string glVersion() const;
    bool glIsEmbedded() const;
    // The video driver SDL ended up with ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool offscreen_ = false;
};

}  // namespace leaprun
