#pragma once
// Pointer presses for the widgets, at step 2 of the frame. Widgets draw canvas by canvas (by sorting
// order, then scene order), each canvas depth first: a parent before its children, earlier siblings
// before later ones; what draws later is on top. A press goes to the top widget under it that takes
// presses (a button's hit area, or an image, raw image or text marked as a raycast target) and from
// there to the nearest button at or above it, so the widgets under the top one never see it. Keys and
// game controllers reach the buttons through the focus (UiFocus), after the pointers.
#include <map>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/pixel_rect.h"
#include "platform/ui/ui_focus.h"

namespace leaprun {

class Canvas;
class UiButton;

// An object of a user interface with its rectangle in pixels and its canvas's pixels per unit (an
// object without a UiRect takes its parent's rectangle), laid out (where presses land) and as drawn:
// moved by the motions and scales of it and its parents, about each one's pivot, and faded by them.
struct UiDrawEntry {
    GameObject* object = nullptr;
    PixelRect rect;
    float scale = 1;
    PixelRect drawRect;
    float drawScale = 1;  // pixels per unit as drawn (text sizes, borders)
    float alpha = 1;
};

class UiSystem final : public EngineSystem {
public:
    void onInput(World& world) override;
    // Panels opened or closed during the frame take the focus before it is drawn or dumped.
    void onEndFrame(World& world) override { focus_.refresh(world); }

    UiFocus& focus() { return focus_; }
    const UiFocus& focus() const { return focus_; }

    // Active objects under canvases, in draw order, laid out on the current screen.
    static std::vector<UiDrawEntry> drawOrder(World& world);
    // The top object at `point` that takes presses, or null.
    static GameObject* topAt(World& world, Vec2 point);
    // The button a press at `point` reaches, or null (nothing there, or a picture without a button).
    static UiButton* buttonAt(World& world, Vec2 point);

    // Canvases enrol while enabled, so that drawing and presses look at the interface, not the scene.
    void add(Canvas* canvas);
    void remove(Canvas* canvas);

private:
    std::map<int, Ref<UiButton>> pressed_;  // by pointer id
    std::vector<Canvas*> canvases_;
    UiFocus focus_;
};

}  // namespace leaprun
