#include "platform/audio/sound_emitter.h"

#include "platform/audio/audio_system.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(SoundEmitter);

void SoundEmitter::messages(MessageTable<SoundEmitter>& m) {
    m("Play", &SoundEmitter::play);
    m("Stop", &SoundEmitter::stop);
}

SoundEmitter::~SoundEmitter() {
    if (backend_ && voice_) backend_->destroyVoice(voice_);
}

bool SoundEmitter::canSound() const { return isActiveAndEnabled(); }

void SoundEmitter::sync() {
    const std::shared_ptr<AudioBackend>& current = AudioSystem::of(world()).backend();
    if (current != backend_) {
        if (backend_ && voice_) backend_->destroyVoice(voice_);
        backend_ = current;
        voice_ = backend_->createVoice();
        boundClip_.reset();
        clipHandle_ = 0;
        // Force every setting onto the new voice.
        appliedVolume_ = -1;
        appliedLoop_ = !loop;
        appliedMute_ = !mute;
    }
    const float v = clampVolume(volume);
    if (v != appliedVolume_) backend_->setVolume(voice_, appliedVolume_ = v);
    if (loop != appliedLoop_) backend_->setLoop(voice_, appliedLoop_ = loop);
    if (mute != appliedMute_) backend_->setMute(voice_, appliedMute_ = mute);
    if (clip != boundClip_) {
        boundClip_ = clip;
        clipHandle_ = clip ? clip->handleIn(backend_) : 0;
    }
    if (autoPlayPending_ && playOnActivation && clipHandle_ != 0 && canSound()) {
        autoPlayPending_ = false;
        backend_->play(voice_, clipHandle_);
    }
    isPlaying = backend_->isPlaying(voice_);
}

void SoundEmitter::play() {
    autoPlayPending_ = false;
    sync();
    if (clipHandle_ == 0 || !canSound()) return;
    backend_->play(voice_, clipHandle_);
    isPlaying = backend_->isPlaying(voice_);
}

void SoundEmitter::stop() {
    autoPlayPending_ = false;
    if (!backend_) return;
    backend_->stop(voice_);
    isPlaying = false;
}

bool SoundEmitter::playing() {
    if (!backend_) return false;
    sync();
    return isPlaying;
}

void SoundEmitter::playOneShot(const Asset<SoundClip>& oneShot, float factor) {
    sync();
    if (!oneShot || !canSound()) return;
    if (const ClipHandle handle = oneShot->handleIn(backend_)) backend_->playOneShot(voice_, handle, factor);
}

void SoundEmitter::onEnable() {
    // Open until the end of this frame, so code that sets the emitter up right after adding it to an
    // active object still gets the activation's play.
    autoPlayPending_ = true;
    sync();
}

void SoundEmitter::onDisable() {
    stop();
}

void SoundEmitter::onLateUpdate() {
    sync();
    autoPlayPending_ = false;
}

}  // namespace leaprun
