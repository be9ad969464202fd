// The SDL window over the offscreen video driver: creation, the no-display report, and the
// translation of native events into the engine's own.
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../../support/virtual_display.h"
#include "driver_leak_suppressions.h"

namespace leaprun {
namespace {

// The default size is also the one the pointer test's expected positions are worked out from.
WindowSettings offscreenSettings(int width = 320, int height = 200) {
    WindowSettings s;
    s.offscreen = true;
    s.width = width;
    s.height = height;
    return s;
}

TEST(Window, OffscreenGivesAGlContextOfTheAskedSize) {
    std::string error;
    auto window = Window::create(offscreenSettings(), error);
    ASSERT_TRUE(window) << error;
    // This must follow a successful create: RTLD_NOLOAD pins only libraries that are already
    // loaded.
    pinGlDriverLibraries();
    EXPECT_TRUE(window->offscreen());
    EXPECT_EQ(window->videoDriver(), "offscreen");
    EXPECT_EQ(window->drawableWidth(), 320);
    EXPECT_EQ(window->drawableHeight(), 200);
    EXPECT_NE(window->glVersion().find("OpenGL"), std::string::npos) << window->glVersion();
}

// The display this process was started with, if any (xvfb-run gives one).
const char* const kDisplay = [] {
    // Copied while the program initialises, before a test runs, because a later unsetenv or setenv
    // may invalidate the pointer getenv returned. Null means there was no display at the start.
    const char* d = std::getenv("DISPLAY");
    return d ? strdup(d) : nullptr;
}();

TEST(Window, WithoutADisplayItSaysSoInOneLineAndSuggestsHeadless) {
    // A desktop session would otherwise give the x11 case a real display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // A destructor puts DISPLAY back, so later tests find it again however this one ends.
    struct Restore {
        ~Restore() {
            if (kDisplay) setenv("DISPLAY", kDisplay, 1);
        }
    } restore;
    // A real driver with no display to reach and a name SDL does not know must fail alike: a null
    // window and a single line that mentions --headless.
    for (const char* driver : {"x11", "", "no-such-driver"}) {
        WindowSettings s;
        s.videoDriver = driver;
        std::string error;
        auto window = Window::create(s, error);
        EXPECT_FALSE(window) << "driver '" << driver << "'";
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// On the display this process has, else on a virtual one of its own.
TEST(Window, OnADisplayItOpensAWindowThatTogglesFullscreen) {
    // Declared before the window, so it is destroyed after it: the window closes while its X
    // server is still running.
    std::unique_ptr<test_support::VirtualDisplay> own;
    if (!kDisplay) {
        if (!test_support::VirtualDisplay::available()) GTEST_SKIP() << "no DISPLAY and no Xvfb";
        own = std::make_unique<test_support::VirtualDisplay>();
        ASSERT_FALSE(own->name().empty()) << "Xvfb gave no display";
    }
    // SDL's x11 driver looks up DISPLAY when it connects, so this has to come before
    // Window::create.
    setenv("DISPLAY", kDisplay ? kDisplay : own->name().c_str(), 1);
    std::string error;
    WindowSettings s;
    s.videoDriver = "x11";
    auto window = Window::create(s, error);
    ASSERT_TRUE(window) << error;
    pinGlDriverLibraries();
    EXPECT_EQ(window->videoDriver(), "x11");
    EXPECT_GE(window->drawableWidth(), 1280);
    EXPECT_FALSE(window->fullscreen());
    // The test never calls setFullscreen(true): pumping the F11 press must itself switch the
    // window to fullscreen.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    std::vector<WindowEvent> events;
    window->pumpEvents(events);
    EXPECT_TRUE(window->fullscreen());
    window->setFullscreen(false);
    EXPECT_FALSE(window->fullscreen());
    window->swapBuffers();
}

TEST(Window, RefusesAbsurdSizes) {
    // A zero, a negative and a far too large side, each paired with a valid one, so a check of
    // only one dimension's lower bound would not pass.
    for (auto [w, h] : {std::pair{0, 100}, {100, -1}, {100000, 100}}) {
        std::string error;
        EXPECT_FALSE(Window::create(offscreenSettings(w, h), error));
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
}

// Gives each test a fresh 320 x 200 offscreen window with an empty event queue. Tests push native
// SDL events, pump once and compare the translated list, so a leftover event would upset their
// exact counts.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = Window::create(offscreenSettings(320, 200), error);
        ASSERT_TRUE(window) << error;
        pinGlDriverLibraries();
        std::vector<WindowEvent> drained;
        window->pumpEvents(drained);  // whatever creation queued
    }
    std::vector<WindowEvent> pump() {
        std::vector<WindowEvent> out;
        window->pumpEvents(out);
        return out;
    }
    // SDL_PushEvent copies the event into its queue, so a caller may change its own and push it
    // again. It returns 1 when queued, 0 when filtered out and a negative number on error. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    std::unique_ptr<Window> window;
};

TEST_F(WindowEvents, KeysMapToEngineKeys) {
    // The back key arrives as Escape. Caps Lock has no engine key, yet its events are still
    // delivered, as Key::Unknown, rather than dropped.
    const std::pair<SDL_Keycode, Key> cases[] = {{SDLK_a, Key::A},         {SDLK_z, Key::Z},
                                                 {SDLK_SPACE, Key::Space}, {SDLK_7, Key::Num7},
                                                 {SDLK_F11, Key::F11},     {SDLK_AC_BACK, Key::Escape},
                                                 {SDLK_CAPSLOCK, Key::Unknown}};
    for (auto [code, key] : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        push(e);
        // Only the type changes; the key code set above stays in the event, so the release carries
        // the same key as the press.
        e.type = SDL_KEYUP;
        push(e);
        // Pumped inside the loop, so each key code must yield exactly its own press and release,
        // in that order.
        auto events = pump();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, WindowEvent::Kind::KeyDown);
        EXPECT_EQ(events[0].key, key) << SDL_GetKeyName(code);
        EXPECT_EQ(events[1].kind, WindowEvent::Kind::KeyUp);
        EXPECT_EQ(events[1].key, key);
    }
}

TEST_F(WindowEvents, PointerPositionsHaveTheirOriginAtTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;  // SDL counts from the top
    push(e);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // Finger coordinates are fractions of the window, unlike the mouse's pixels, so they need
    // scaling as well as flipping: x is 0.25 * 320 = 80 and y is (1 - 0.75) * 200 = 50.
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    push(f);
    // Touch-emulated mouse events would count each tap twice.
    SDL_Event g{};
    g.type = SDL_MOUSEBUTTONDOWN;
    g.button.which = SDL_TOUCH_MOUSEID;
    push(g);
    auto events = pump();
    // Three events went in; the one marked SDL_TOUCH_MOUSEID must leave no trace.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, WindowEvent::Kind::MouseDown);
    EXPECT_EQ(events[0].mouseButton, 1);
    EXPECT_FLOAT_EQ(events[0].position.x, 10);
    // Flipped from the top to the bottom: 200 - 20 = 180.
    EXPECT_FLOAT_EQ(events[0].position.y, 180);
    EXPECT_EQ(events[1].kind, WindowEvent::Kind::TouchDown);
    EXPECT_EQ(events[1].fingerId, 7);
    EXPECT_FLOAT_EQ(events[1].position.x, 80);
    EXPECT_FLOAT_EQ(events[1].position.y, 50);
}

TEST_F(WindowEvents, FocusControllerAndQuitAreReported) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    SDL_Event c{};
    c.type = SDL_CONTROLLERBUTTONDOWN;
    c.cbutton.which = 3;
    c.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(c);
    SDL_Event b{};
    // Returning to the foreground is an application event, not a window event, but must be
    // reported as the same FocusGained.
    b.type = SDL_APP_DIDENTERFOREGROUND;
    push(b);
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    auto events = pump();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, WindowEvent::Kind::FocusLost);
    EXPECT_EQ(events[1].kind, WindowEvent::Kind::ControllerButtonDown);
    EXPECT_EQ(events[1].button, ControllerButton::A);
    // The id is SDL's own `which` value, passed through unchanged.
    EXPECT_EQ(events[1].controllerId, 3);
    EXPECT_EQ(events[2].kind, WindowEvent::Kind::FocusGained);
    EXPECT_EQ(events[3].kind, WindowEvent::Kind::Quit);
    // The loss comes first in the queue and the gain after it, so the window must end up focused;
    // the later quit request does not alter that.
    EXPECT_TRUE(window->focused());
}

}  // namespace
}  // namespace leaprun
