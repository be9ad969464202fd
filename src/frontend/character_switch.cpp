/*
 * Keeps a page index and the strip's sideways offset in step: the button handlers and
 * SetCurrentWorld change both, then SetMapPosition moves the strip and SetDots redraws the dots
 * and the buttons' enabled state. Offsets run from 0 for the first page down to lastPageX(), so 3
 * pages of 720 sit at 0, -720 and -1440.
 */
#include "frontend/character_switch.h"

#include <algorithm>

#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(CharacterSwitch);

void CharacterSwitch::messages(MessageTable<CharacterSwitch>& m) {
    m("Next", &CharacterSwitch::Next);
    m("Pre", &CharacterSwitch::Pre);
    m("SetCurrentWorld", &CharacterSwitch::SetCurrentWorld);
    m("SetMapPosition", &CharacterSwitch::SetMapPosition);
}

void CharacterSwitch::onEnable() {
    SoundManager::PlayMusic(music, true);
    Log::warning("ON ENALBE");
}

void CharacterSwitch::onStart() { SetDots(); }

void CharacterSwitch::SetDots() {
    // Resets all the dots first, so the previously current one needs no tracking.
    for (const Ref<UiImage>& dot : Dots) {
        if (UiImage* image = dot.get()) {
            image->color = {1, 1, 1, 0.5f};
            if (UiRect* rect = image->gameObject()->getComponent<UiRect>()) rect->sizeDelta = {28, 28};
        }
    }
    if (currentPos >= 0 && currentPos < static_cast<int>(Dots.size())) {
        if (UiImage* image = Dots[static_cast<size_t>(currentPos)].get()) {
            image->color = {1, 1, 1, 1};
            if (UiRect* rect = image->gameObject()->getComponent<UiRect>()) rect->sizeDelta = {38, 38};
        }
    } else {
        Log::error(str(gameObject()->path(), ": no dot for page ", currentPos + 1, " (", Dots.size(), " dots)"));
    }
    // Reached even when the page has no dot, so the buttons follow the page count and not the
    // number of dots.
    if (UiButton* next = btnNext.get()) next->interactable = currentPos < howManyBlocks - 1;
    if (UiButton* pre = btnPre.get()) pre->interactable = currentPos > 0;
}

void CharacterSwitch::SetMapPosition() {
    if (UiRect* strip = BlockLevel.get()) strip->anchoredPosition.x = newPosX;
}

// The inner min keeps the bounds in order, which std::clamp requires: with no pages lastPageX() is
// +step, and the range shrinks to 0 alone.
float CharacterSwitch::clampX(float x) const { return std::clamp(x, std::min(lastPageX(), 0.0f), 0.0f); }

void CharacterSwitch::SetCurrentWorld(int world) {
    // A page past either end would leave the dots and buttons pointing at no page; the strip clamps too.
    currentPos = std::clamp(world - 1, 0, std::max(howManyBlocks - 1, 0));
    // With the defaults, world 9 gives -5760, clamped to -1440, which matches index 2 above.
    newPosX = clampX(-step * static_cast<float>(world - 1));
    SetMapPosition();
    SetDots();
}

void CharacterSwitch::Next() {
    if (!allowPressButton) return;
    NextCo();
    SoundManager::Click();
}

void CharacterSwitch::Pre() {
    if (!allowPressButton) return;
    PreCo();
    SoundManager::Click();
}

// The strip jumps to the page at once; the flag keeps a second press out while a move runs.
void CharacterSwitch::NextCo() {
    allowPressButton = false;
    // On the last page the press moves nothing, though Next still plays the click.
    if (newPosX != lastPageX()) {
        ++currentPos;
        newPosX = clampX(newPosX - step);
        SetMapPosition();
        SetDots();
    }
    allowPressButton = true;
}

void CharacterSwitch::PreCo() {
    allowPressButton = false;
    if (newPosX != 0) {
        --currentPos;
        newPosX = clampX(newPosX + step);
        SetMapPosition();
        SetDots();
    }
    allowPressButton = true;
}

}  // namespace leaprun
