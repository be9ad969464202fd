#pragma once
// The keyboard and game controller focus of the interface. The open panel drawn on top holds it (a popup
// takes it from the card under it and gives it back, to the same button, when it closes); when a panel
// opens, its first button marked primary gets it, else its first button that can be pressed, in draw
// order. The four direction actions move it to the nearest button that way on screen, skipping hidden
// and disabled ones; confirm presses the focused button as a pointer would (its press bindings on the
// way down, its click bindings on the way up, the pressed picture between); back runs the panel's onBack
// bindings. A pointer press hides the frame drawn round the focused button until a key or controller
// button is used again. What it handles it takes from the frame's input, so the same press does not
// also jump or pause.
#include <optional>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/pixel_rect.h"

namespace leaprun {

class UiButton;
class UiPanel;
struct UiDrawEntry;

class UiFocus {
public:
    enum class Direction { Up, Down, Left, Right };

    // Step 2, after the pointer presses: device use, then the directions, confirm and back.
    void onInput(World& world);
    // Follows panels opened, closed or changed and focused buttons hidden or disabled since.
    void refresh(World& world);
    // A pointer press (on `button`, or on nothing): the frame hides, and a button of the panel holding
    // the focus takes it.
    void pointerPressed(UiButton* button);
    void panelsChanged() { panelsChanged_ = true; }

    UiPanel* panel() const;
    UiButton* focused() const;
    // The focused button while its frame is to be drawn, else null.
    UiButton* framed() const;
    bool frameShown() const { return frameShown_; }

    // Of `candidates`, the one nearest to `from` in `direction` on screen: its centre must lie that
    // way; the distance that way counts once, the distance across it twice (nothing across when the two
    // overlap in that axis, so a button in the same row or column wins). Empty when there is none.
    static std::optional<size_t> nearest(const std::vector<PixelRect>& candidates, const PixelRect& from,
                                         Direction direction);

    // The pointer id a confirm press holds a button with.
    static constexpr int kConfirmPointer = 1000;

private:
    struct Candidate {
        UiButton* button;
        UiPanel* owner;
        PixelRect rect;
    };
    // Buttons that can take the focus under the top panel (down to the first modal one), in draw order.
    std::vector<Candidate> candidates(const std::vector<UiDrawEntry>& order, UiPanel* top) const;
    // The focused button's runtime flag, and a confirm press held on a button that lost the focus.
    void syncFlags();
    void move(World& world, Direction direction);
    void confirm(World& world);
    void back(World& world);
    void releaseConfirm(bool click);

    Ref<UiPanel> panel_;
    Ref<UiButton> flagged_;         // the button whose `focused` flag is up
    Ref<UiButton> confirmPressed_;  // held down by confirm
    bool frameShown_ = true;
    bool panelsChanged_ = true;
};

}  // namespace leaprun
