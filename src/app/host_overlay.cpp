/*
 * Turns the shell's current state into a list of panels and buttons, and answers presses from that
 * same list. The layout is worked out afresh for every press and every draw and is not stored, so
 * what is seen and what is hit agree as long as both get the same screen size and shell state.
 * filter() sends new presses through press() and keeps in held_ the pointers whose press was
 * taken, so that it can drop their later moves and release. Answers go back to the shell through
 * perform(), and the next layout shows the result.
 */
#include "app/host_overlay.h"

#include <algorithm>
#include <cstdio>

namespace leaprun {
namespace {

const Color kDim{0, 0, 0, 0.6f};
const Color kCard{0.96f, 0.94f, 0.9f, 1};
const Color kInk{0.12f, 0.14f, 0.2f, 1};
const Color kStrip{0.14f, 0.2f, 0.28f, 0.95f};
const Color kButton{0.23f, 0.43f, 0.65f, 1};

// `format` must hold exactly one floating-point conversion. A countdown that has just run past its
// end, say -0.2, is shown as 0.0.
std::string seconds(const char* format, double s) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, std::max(0.0, s));
    return buffer;
}

// An id that is not listed still gets a title, so layout() can show a card with a Close button for
// any page.
const char* pageTitle(const std::string& page) {
    if (page == "yszc") return "Privacy policy";
    if (page == "more") return "More games";
    if (page == "slts") return "Age notice";
    if (page == "enterVivoGameCenter") return "Game center";
    if (page == "exitGame") return "Leave the game?";
    return "Page";
}

}  // namespace

// The order of the blocks is the stacking order: banner and native ads, then interstitial, page,
// video. With all three covers open, only the video's buttons are left to press.
HostOverlay::Layout HostOverlay::layout(int width, int height) const {
    const DesktopHostOverlay& o = shell_.overlay();
    const float w = float(width), h = float(height);
    // Sizes are written for a 1280 x 720 screen and scaled by the tighter side: 1920 x 1080 gives
    // 1.5, while 2560 x 720 stays at 1.
    const float s = std::min(w / 1280.0f, h / 720.0f);
    Layout out;
    // A layer that covers the game: what lies under it can no longer be pressed.
    auto cover = [&](Color dim) {
        out.panels.push_back({{0, 0, w, h}, dim});
        // The panels beneath stay and show through the dim, but their buttons must go: draw()
        // paints buttons after all panels, so an old one would appear on top of the cover.
        out.buttons.clear();
        out.takesPresses.clear();
        out.modal = true;
    };
    // `fw` and `fh` are shares of the screen: 0.7 of a 1280 pixel width gives a card 896 wide that
    // starts at x = 192.
    auto card = [&](float fw, float fh, std::string text) {
        ScreenRect r{w * (1 - fw) / 2, h * (1 - fh) / 2, w * fw, h * fh};
        out.panels.push_back({r, kCard, std::move(text), 34 * s, kInk});
        return r;
    };
    // A row of buttons along the bottom of `r`, centred.
    auto buttons = [&](const ScreenRect& r, std::vector<std::pair<std::string, Action>> row) {
        // At scale 1 three buttons take 3 * 220 + 2 * 24 = 708 pixels, so in a card 896 wide the
        // row starts 94 from its left edge. The row must not be empty, since size() - 1 is
        // unsigned.
        const float bw = 220 * s, bh = 64 * s, gap = 24 * s;
        float x = r.x + (r.width - (bw * float(row.size()) + gap * float(row.size() - 1))) / 2;
        for (auto& [label, action] : row) {
            out.buttons.push_back({{x, r.y + 30 * s, bw, bh}, std::move(label), action});
            x += bw + gap;
        }
    };

    // Kept outside the condition because the toasts also start from this height.
    const float bannerHeight = 90 * s;
    if (o.bannerShown) {
        ScreenRect r{0, 0, w, bannerHeight};
        out.panels.push_back({r, kStrip, "Banner ad", 28 * s});
        out.takesPresses.push_back(r);
    }
    // Native ads are placed from the top-left corner, as the host lays out its views.
    auto native = [&](int x, int y, int size, std::string text) {
        const float side = float(std::max(size, 1)) * s;
        // `y` counts down from the top while the screen counts up from the bottom, so the frame's
        // own height is taken off as well. On a 720 pixel high screen, y = 100 with size 200 gives
        // a height of 120 and a lower edge at 500.
        ScreenRect r{float(x) * s, h - float(y) * s - side * 0.6f, side, side * 0.6f};
        out.panels.push_back({r, kStrip, std::move(text), 24 * s});
        out.takesPresses.push_back(r);
    };
    if (o.nativeShown) native(o.nativeX, o.nativeY, o.nativeSize, "Native ad");
    if (o.nativeImageShown)
        native(o.nativeImageX, o.nativeImageY, o.nativeImageSize, "Native image ad: " + shell_.settings().nativeButtonText);

    if (!o.interstitial.empty()) {
        cover(kDim);
        ScreenRect r = card(0.7f, 0.7f, (o.interstitial == "FullScreenVideo" ? "Full-screen video ad" : "Interstitial ad") +
                                            seconds("\ncloses by itself in %.1f s", o.interstitialRemaining));
        // A close size of zero or less means none was set, and the button falls back to 64.
        const float side = (o.interstitialCloseSize > 0 ? float(o.interstitialCloseSize) : 64.0f) * s;
        out.buttons.push_back({{r.right() - side - 12 * s, r.top() - side - 12 * s, side, side}, "X", Action::CloseInterstitial});
    }
    if (!o.page.empty()) {
        cover(kDim);
        std::string text = pageTitle(o.page);
        if (o.page == "slts") text += "\n" + std::to_string(o.pageAge) + "+\n" + o.pageText;
        ScreenRect r = card(0.6f, 0.6f, std::move(text));
        if (o.page == "exitGame") buttons(r, {{"Leave", Action::ConfirmExit}, {"Stay", Action::ClosePage}});
        else buttons(r, {{"Close", Action::ClosePage}});
    }
    if (o.videosPending > 0) {
        cover({0.02f, 0.02f, 0.04f, 0.96f});
        // A negative remaining time stands for a video without a countdown, which waits for one of
        // the buttons; zero still counts as a countdown.
        std::string text = o.videoRemaining >= 0 ? seconds("Rewarded video\nends by itself in %.1f s", o.videoRemaining)
                                                 : std::string("Rewarded video\nwaiting for an answer");
        // The number includes the video on show, so the line first appears with 2.
        if (o.videosPending > 1) text += "\n(" + std::to_string(o.videosPending) + " videos waiting)";
        ScreenRect r{w * 0.15f, h * 0.2f, w * 0.7f, h * 0.6f};
        out.panels.push_back({r, {0.1f, 0.1f, 0.14f, 1}, std::move(text), 34 * s});
        buttons(r, {{"Complete", Action::VideoComplete}, {"Close early", Action::VideoClose}, {"Fail", Action::VideoFail}});
    }
    // Toasts go over everything and never take presses.
    float y = (o.bannerShown ? bannerHeight : 0) + 24 * s;
    for (const DesktopHostOverlay::Toast& t : o.toasts) {
        // The width is estimated from the text's length, not measured: 10 characters give 220 at
        // scale 1, and the screen less a small margin is the limit.
        const float tw = std::min(w - 40 * s, (60.0f + 16.0f * float(t.text.size())) * s), th = 52 * s;
        out.panels.push_back({{(w - tw) / 2, y, tw, th}, {0.1f, 0.1f, 0.1f, 0.85f}, t.text, 26 * s});
        y += th + 10 * s;
    }
    return out;
}

void HostOverlay::perform(Action action) {
    switch (action) {
    case Action::CloseInterstitial: shell_.closeInterstitial(); break;
    case Action::VideoComplete: shell_.answerVideo(VideoOutcome::Complete); break;
    case Action::VideoClose: shell_.answerVideo(VideoOutcome::Close); break;
    case Action::VideoFail: shell_.answerVideo(VideoOutcome::Fail); break;
    case Action::ClosePage: shell_.closePage(); break;
    case Action::ConfirmExit: shell_.confirmExit(); break;
    }
}

// The answer is given on the press itself, not on release. Buttons are searched from the last one
// added, so the upper one wins where two overlap.
bool HostOverlay::press(Vec2 at, int width, int height) {
    const Layout l = layout(width, height);
    for (auto it = l.buttons.rbegin(); it != l.buttons.rend(); ++it)
        if (it->rect.contains(at)) {
            perform(it->action);
            return true;
        }
    // With a cover up, a press beside the buttons is swallowed too.
    if (l.modal) return true;
    return std::any_of(l.takesPresses.begin(), l.takesPresses.end(), [&](const ScreenRect& r) { return r.contains(at); });
}

void HostOverlay::filter(std::vector<WindowEvent>& events, int width, int height) {
    using K = WindowEvent::Kind;
    // The test carries state from event to event through held_, so the events must be in order of
    // arrival, each press before its moves and release.
    std::erase_if(events, [&](const WindowEvent& e) {
        const bool mouse = e.kind == K::MouseDown || e.kind == K::MouseUp || e.kind == K::MouseMove;
        const bool touch = e.kind == K::TouchDown || e.kind == K::TouchUp || e.kind == K::TouchMove;
        // Presses and releases of mouse buttons other than 1 go on to the game. Moves are let
        // through to the checks below whatever their button.
        if ((!mouse && !touch) || (mouse && e.kind != K::MouseMove && e.mouseButton != 1)) return false;
        // Mouse and fingers share one set, so -1 must not be a finger's id.
        const int64_t who = mouse ? -1 : e.fingerId;
        if (e.kind == K::MouseDown || e.kind == K::TouchDown) {
            if (!press(e.position, width, height)) return false;
            held_.insert(who);
            return true;
        }
        // A press that began in the game keeps its moves and release there, even when they end
        // over the overlay. In the same way, a press that closed a page is still followed to its
        // release.
        if (!held_.count(who)) return false;
        if (e.kind == K::MouseUp || e.kind == K::TouchUp) held_.erase(who);
        return true;
    });
}

void HostOverlay::draw(UiDrawList& ui, FontId font, int width, int height) const {
    const Layout l = layout(width, height);
    // Must stay the same formula as in layout(): panel text sizes arrive already scaled, but
    // button labels are scaled here.
    const float s = std::min(float(width) / 1280.0f, float(height) / 720.0f);
    auto words = [&](const ScreenRect& r, const std::string& text, float size, Color color) {
        if (!font || text.empty()) return;
        UiTextRun run;
        run.text = text;
        run.font = font;
        run.size = size;
        run.color = color;
        run.rect = r;
        run.wrap = true;
        ui.text(std::move(run));
    };
    for (const Panel& p : l.panels) {
        ui.rect(p.rect, p.color);
        words(p.rect, p.text, p.textSize, p.textColor);
    }
    for (const Button& b : l.buttons) {
        ui.rect(b.rect, kButton);
        words(b.rect, b.label, 26 * s, Color::white());
    }
}

}  // namespace leaprun
