#pragma once
// A button: a press over it calls its onPress bindings at once, and letting go over it after a press
// that began on it calls its onClick bindings. Not interactable, it takes presses (nothing under it
// gets them) and calls nothing. With the picture-swap transition its image shows the pressed or the
// disabled picture in those states, and not interactable its icon and label fade. Its hit area may
// reach beyond the drawn rectangle (hitPadding), for on-screen controls that thumbs miss by a little.
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/pixel_rect.h"
#include "platform/ui/ui_binding.h"
#include "platform/ui/ui_image.h"

namespace leaprun {

enum class ButtonTransition { None, PictureSwap };

class UiButton final : public Component {
public:
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::PictureSwap;
    Ref<UiImage> image;  // the image whose picture swaps; unset: the image on the same object
    Asset<Picture> highlightedPicture, pressedPicture, selectedPicture, disabledPicture;
    std::vector<UiBinding> onPress;
    std::vector<UiBinding> onClick;
    float hitPadding = 0;  // canvas units added around the rectangle for presses
    float disabledContentAlpha = 0.6f;  // not interactable, what lies on it (icon, label) fades to this
    bool primary = false;  // takes the keyboard and pad focus when its panel opens (see UiFocus)
    bool focused = false;  // runtime: holds the keyboard and pad focus

    template <class V>
    void visit(V& v) {
        v("interactable", interactable);
        v("transition", transition);
        v("image", image);
        v("highlightedPicture", highlightedPicture);
        v("pressedPicture", pressedPicture);
        v("selectedPicture", selectedPicture);
        v("disabledPicture", disabledPicture);
        v("onPress", onPress);
        v("onClick", onClick);
        v("hitPadding", hitPadding);
        v("disabledContentAlpha", disabledContentAlpha);
        v("primary", primary);
        v.runtime("focused", focused);
    }

    bool isPressed() const { return pressedBy_ >= 0; }
    // Presses taken so far, so that a press and release between two looks is not missed.
    uint64_t pressCount() const { return pressCount_; }
    UiImage* targetImage() const;
    // The picture its image shows in the button's current state, given the image's own.
    Asset<Picture> statePicture(const Asset<Picture>& normal) const;
    // Where presses land, in pixels; empty (zero size) without a UiRect.
    PixelRect hitRect() const;

    // The UI system reports pointer presses and releases here.
    void pointerDown(int pointerId);
    void pointerUp(int pointerId, bool over);
    void cancelPress() { pressedBy_ = -1; }

    void onEnable() override;
    void onDisable() override { cancelPress(); }

private:
    void callAll(const std::vector<UiBinding>& bindings);
    int pressedBy_ = -1;
    uint64_t pressCount_ = 0;
};

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::ButtonTransition, {"None", leaprun::ButtonTransition::None},
                   {"PictureSwap", leaprun::ButtonTransition::PictureSwap});
