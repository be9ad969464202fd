#pragma once
// Plays the game's music and sound effects through two emitters on its own object: a looping one for
// music, one for overlapping effects. Everything else plays sound through the static operations, which
// act on the newest manager and do nothing while there is none. Each scene has its own manager, so
// music starts from its beginning in every scene.
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/component.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class SoundManager final : public Behaviour {
public:
    static inline Ref<SoundManager> Instance;

    Asset<SoundClip> musicsGame;
    float musicsGameVolume = 0.5f;  // restored by the music switch
    Asset<SoundClip> soundClick;
    Asset<SoundClip> soundPurchased;
    Asset<SoundClip> soundGamefinish;
    Asset<SoundClip> soundGameover;
    Ref<SoundEmitter> musicAudio;   // made on creation: looping, volume 0.5
    Ref<SoundEmitter> soundFx;      // made on creation: full volume

    template <class V>
    void visit(V& v) {
        v("musicsGame", musicsGame);
        v("musicsGameVolume", musicsGameVolume);
        v("soundClick", soundClick);
        v("soundPurchased", soundPurchased);
        v("soundGamefinish", soundGamefinish);
        v("soundGameover", soundGameover);
        v.runtime("musicAudio", musicAudio);
        v.runtime("soundFx", soundFx);
    }
    static void messages(MessageTable<SoundManager>& m);

    void onCreate() override;

    // Volumes of the music and effects emitters; 0 without a manager.
    static float MusicVolume();
    static void MusicVolume(float volume);
    static float SoundVolume();
    static void SoundVolume(float volume);

    // The music from the beginning of its clip.
    static void ResetMusic();
    static void Click();
    // The game music from its beginning, at the current music volume.
    static void PlayGameMusic();
    static void PlaySfx(const Asset<SoundClip>& clip);
    static void PlaySfx(const Asset<SoundClip>& clip, float volume);
    // One clip of the list, chosen at random.
    static void PlaySfx(const std::vector<Asset<SoundClip>>& clips);
    static void PlaySfx(const std::vector<Asset<SoundClip>>& clips, float volume);
    // The loop flag stays as set for later music.
    static void PlayMusic(const Asset<SoundClip>& clip, bool loop);
    static void PlayMusic(const Asset<SoundClip>& clip, float volume);

    // Mutes or unmutes the music; it keeps running while muted.
    void PauseMusic(bool isPause);

private:
    void PlaySound(const Asset<SoundClip>& clip, SoundEmitter* audioOut);
    void PlaySound(const Asset<SoundClip>& clip, SoundEmitter* audioOut, float volume);
    static const Asset<SoundClip>* pick(const std::vector<Asset<SoundClip>>& clips);
};

}  // namespace leaprun
