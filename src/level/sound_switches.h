#pragma once
// The sound and music switches, shared by the home menu and the level's menu: flipping one sets its
// volume (music back to the game music's own volume), and the icons show the state of both.
#include "platform/core/ref_field.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_image.h"

namespace leaprun {

struct SwitchIcons {
    const Ref<UiImage>& soundImage;
    const Ref<UiImage>& musicImage;
    const Asset<Picture>& soundOn;
    const Asset<Picture>& soundOff;
    const Asset<Picture>& musicOn;
    const Asset<Picture>& musicOff;
};

void flipSoundSwitch();
void flipMusicSwitch();
// Each icon that is set shows its switch; unset icons are skipped.
void showSwitchIcons(const SwitchIcons& icons);
// At the opening of a scene: the volumes of switches that are off go to 0.
void applySwitchVolumes();

}  // namespace leaprun
