#pragma once
// What the desktop host shell shows over the game, drawn on top of the game's UI and answering the
// mouse and fingers, so that every ad path can be played by hand: the banner strip along the bottom,
// native ad frames, an interstitial over the whole screen with its close button, a rewarded video's
// countdown with buttons that end it as complete, closed early or failed, pages (the exit dialog with
// its answers) and toasts. A press on the overlay never reaches the game.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/bridge/desktop_host_shell.h"
#include "platform/core/math.h"
#include "platform/render/ui_draw_list.h"
#include "platform/window/window_event.h"

namespace leaprun {

class HostOverlay {
public:
    enum class Action { CloseInterstitial, VideoComplete, VideoClose, VideoFail, ClosePage, ConfirmExit };
    struct Button {
        ScreenRect rect;
        std::string label;
        Action action;
    };
    struct Panel {
        ScreenRect rect;
        Color color;
        std::string text;    // empty: a plain panel
        float textSize = 0;  // pixels, baseline to baseline
        Color textColor = Color::white();
    };
    // The overlay as it stands, for a screen of width x height pixels (origin bottom left), in drawing
    // order. `modal` when something covers the game and takes every press.
    struct Layout {
        std::vector<Panel> panels;
        std::vector<Button> buttons;
        std::vector<ScreenRect> takesPresses;  // besides buttons (the banner, native ads)
        bool modal = false;
    };

    explicit HostOverlay(DesktopHostShell& shell) : shell_(shell) {}

    Layout layout(int width, int height) const;
    // A press at `at`: true when the overlay took it (a button under it does its answer).
    bool press(Vec2 at, int width, int height);
    // Removes the presses the overlay takes from `events`, with the moves and the release of the same
    // mouse button or finger, so the game never sees half a press.
    void filter(std::vector<WindowEvent>& events, int width, int height);
    // Appends the overlay to a frame's UI list; `font` draws its words (0: panels only).
    void draw(UiDrawList& ui, FontId font, int width, int height) const;

private:
    void perform(Action action);

    DesktopHostShell& shell_;
    std::unordered_set<int64_t> held_;  // mouse (-1) and fingers whose press the overlay took
};

}  // namespace leaprun
