/*
 * Keeps the switch flags and the emitter volumes in step; the icons change only when
 * showSwitchIcons is called after a flip.
 */
#include "level/sound_switches.h"

#include "level/global_value.h"
#include "level/sound_manager.h"

namespace leaprun {

void flipSoundSwitch() {
    GlobalValue::isSound = !GlobalValue::isSound;
    SoundManager::SoundVolume(GlobalValue::isSound ? 1.0f : 0.0f);
}

void flipMusicSwitch() {
    GlobalValue::isMusic = !GlobalValue::isMusic;
    const SoundManager* sound = SoundManager::Instance.get();
    SoundManager::MusicVolume(GlobalValue::isMusic && sound ? sound->musicsGameVolume : 0.0f);
}

void showSwitchIcons(const SwitchIcons& icons) {
    if (UiImage* image = icons.soundImage.get()) image->picture = GlobalValue::isSound ? icons.soundOn : icons.soundOff;
    if (UiImage* image = icons.musicImage.get()) image->picture = GlobalValue::isMusic ? icons.musicOn : icons.musicOff;
}

// Has to run after the manager's onCreate, which makes new emitters with the music at 0.5 and so
// would undo a 0 set earlier.
void applySwitchVolumes() {
    if (!GlobalValue::isSound) SoundManager::SoundVolume(0);
    if (!GlobalValue::isMusic) SoundManager::MusicVolume(0);
}

}  // namespace leaprun
