/*
 * Routes the static sound calls to the emitters of the manager held in Instance. Creation
 * publishes the manager and makes both emitters; with no manager the calls return silently and the
 * volumes read 0. Starting a clip ends in PlaySound, which tells music from effects by comparing
 * the emitter it is given with musicAudio. The volumes live in the emitters, so each new manager
 * starts from the values set in onCreate.
 */
#include "level/sound_manager.h"

#include "platform/core/component_type.h"
#include "platform/core/services.h"
#include "platform/core/static_fields.h"

namespace leaprun {

LEAPRUN_COMPONENT(SoundManager);
LEAPRUN_STATIC_RESET(SoundManager, Instance);

void SoundManager::messages(MessageTable<SoundManager>& m) {
    m("PauseMusic", &SoundManager::PauseMusic);
}

void SoundManager::onCreate() {
    Instance = this;
    musicAudio = gameObject()->addComponent<SoundEmitter>();
    musicAudio->loop = true;
    musicAudio->volume = 0.5f;
    // Game music is long: decode it as it plays instead of holding it in memory.
    musicAudio->streamed = true;
    soundFx = gameObject()->addComponent<SoundEmitter>();
}

float SoundManager::MusicVolume() {
    SoundManager* m = Instance.get();
    return m && m->musicAudio ? m->musicAudio->volume : 0.0f;
}
void SoundManager::MusicVolume(float volume) {
    if (SoundManager* m = Instance.get(); m && m->musicAudio) m->musicAudio->volume = volume;
}
float SoundManager::SoundVolume() {
    SoundManager* m = Instance.get();
    return m && m->soundFx ? m->soundFx->volume : 0.0f;
}
void SoundManager::SoundVolume(float volume) {
    if (SoundManager* m = Instance.get(); m && m->soundFx) m->soundFx->volume = volume;
}

void SoundManager::ResetMusic() {
    SoundManager* m = Instance.get();
    if (!m || !m->musicAudio) return;
    m->musicAudio->stop();
    m->musicAudio->play();
}

void SoundManager::Click() {
    if (SoundManager* m = Instance.get()) PlaySfx(m->soundClick, 1.0f);
}

void SoundManager::PlayGameMusic() {
    // Handing back the current volume leaves it unchanged, so music that a switch has set to 0
    // starts silent.
    if (SoundManager* m = Instance.get()) PlayMusic(m->musicsGame, MusicVolume());
}

void SoundManager::PlaySfx(const Asset<SoundClip>& clip) {
    if (SoundManager* m = Instance.get()) m->PlaySound(clip, m->soundFx.get());
}
void SoundManager::PlaySfx(const Asset<SoundClip>& clip, float volume) {
    if (SoundManager* m = Instance.get()) m->PlaySound(clip, m->soundFx.get(), volume);
}

// The pointer leads into the caller's list, so it is good only while that list stays unchanged;
// for an empty list it is null and the callers play nothing.
const Asset<SoundClip>* SoundManager::pick(const std::vector<Asset<SoundClip>>& clips) {
    if (!Instance || clips.empty()) return nullptr;
    return &clips[static_cast<size_t>(Random::range(0, static_cast<int>(clips.size())))];
}
void SoundManager::PlaySfx(const std::vector<Asset<SoundClip>>& clips) {
    if (const Asset<SoundClip>* clip = pick(clips)) PlaySfx(*clip);
}
void SoundManager::PlaySfx(const std::vector<Asset<SoundClip>>& clips, float volume) {
    if (const Asset<SoundClip>* clip = pick(clips)) PlaySfx(*clip, volume);
}

void SoundManager::PlayMusic(const Asset<SoundClip>& clip, bool loop) {
    SoundManager* m = Instance.get();
    if (!m || !m->musicAudio) return;
    m->musicAudio->loop = loop;
    m->PlaySound(clip, m->musicAudio.get());
}
// The type of the second argument chooses between this overload and the loop one: pass a real
// float or bool, since an int or a double converts equally well to both and does not compile.
void SoundManager::PlayMusic(const Asset<SoundClip>& clip, float volume) {
    if (SoundManager* m = Instance.get()) m->PlaySound(clip, m->musicAudio.get(), volume);
}

void SoundManager::PauseMusic(bool isPause) {
    if (musicAudio) musicAudio->mute = isPause;
}

void SoundManager::PlaySound(const Asset<SoundClip>& clip, SoundEmitter* audioOut) {
    if (!clip || !audioOut) return;
    if (audioOut == musicAudio.get()) {
        audioOut->clip = clip;
        audioOut->play();
        return;
    }
    // The emitter's own volume applies on top of the factor.
    audioOut->playOneShot(clip, SoundVolume());
}

void SoundManager::PlaySound(const Asset<SoundClip>& clip, SoundEmitter* audioOut, float volume) {
    if (!clip || !audioOut) return;
    if (audioOut == musicAudio.get()) {
        audioOut->clip = clip;
        audioOut->play();
        MusicVolume(volume);
        return;
    }
    // With an effects volume of 0.5 and a factor of 0.5 the call passes 0.25, and the emitter's
    // own 0.5 then brings the clip down to 0.125.
    audioOut->playOneShot(clip, SoundVolume() * volume);
}

}  // namespace leaprun
