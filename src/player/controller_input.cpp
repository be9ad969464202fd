/*
 * Forwards button presses to the current player and shows or hides each button's hint. The two are
 * separate: setButton changes what is seen, while the allow flags decide whether Jump and SlideOn
 * pass a press on. onCreate has to run before the Set methods, because it records the opacity they
 * restore.
 */
#include "player/controller_input.h"

#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/static_fields.h"
#include "platform/ui/ui_image.h"
#include "player/player_controller.h"

namespace leaprun {

namespace {
void setButton(Animator* hint, bool active, float shownAlpha) {
    if (!hint) return;
    hint->setEnabled(active);
    // Hiding clears the hint's image; showing must bring it back, or a hint hidden once stays unseen.
    if (UiImage* image = hint->getComponent<UiImage>()) image->color.a = active ? shownAlpha : 0.0f;
}

float alphaOf(Animator* hint) {
    UiImage* image = hint ? hint->getComponent<UiImage>() : nullptr;
    return image ? image->color.a : 1.0f;
}

// Looked up afresh for each press; with no game manager or no player the press is dropped.
PlayerController* currentPlayer() {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->Player() : nullptr;
}
}  // namespace

void ControllerInput::messages(MessageTable<ControllerInput>& m) {
    m("Jump", &ControllerInput::Jump);
    m("SlideOn", &ControllerInput::SlideOn);
}

void ControllerInput::onCreate() {
    Instance = this;
    // Read both opacities before hiding the hints: setButton writes 0 into the same alpha, and
    // that 0 would then be restored.
    jumpAlpha_ = alphaOf(btnJump.get());
    slideAlpha_ = alphaOf(btnSlide.get());
    // The hints wait, unseen, for a tutorial to call for them.
    setButton(btnJump.get(), false, jumpAlpha_);
    setButton(btnSlide.get(), false, slideAlpha_);
}

// SetJumpButton(true, false) shows the hint while presses still do nothing.
void ControllerInput::SetJumpButton(bool active, bool allowWork) {
    setButton(btnJump.get(), active, jumpAlpha_);
    allowJump = allowWork;
}

void ControllerInput::SetSlideButton(bool active, bool allowWork) {
    setButton(btnSlide.get(), active, slideAlpha_);
    allowSlide = allowWork;
}

void ControllerInput::Jump() {
    if (!allowJump) return;
    if (PlayerController* p = currentPlayer()) p->Jump(-1);
}

void ControllerInput::SlideOn() {
    if (!allowSlide) return;
    if (PlayerController* p = currentPlayer()) p->SlideOn();
}

LEAPRUN_COMPONENT(ControllerInput);
LEAPRUN_STATIC_RESET(ControllerInput, Instance);

}  // namespace leaprun
