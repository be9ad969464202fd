/*
 * Keeps one backend voice in step with the component's fields. sync() compares each field with the
 * value last applied and sends only the differences; playing, one-shots, activation and the late
 * update all go through it, while stop() acts on what is already bound. Streamed clips use the
 * world's single music stream instead of the voice, with AudioSystem's streamOwner marking which
 * emitter may change it.
 */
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

bool SoundEmitter::ownsStream() {
    return AudioSystem::of(world()).streamOwner.get() == this && backend_ == AudioSystem::of(world()).backend();
}

void SoundEmitter::sync() {
    const std::shared_ptr<AudioBackend>& current = AudioSystem::of(world()).backend();
    if (current != backend_) {
        if (backend_ && voice_) backend_->destroyVoice(voice_);
        backend_ = current;
        voice_ = backend_->createVoice();
        // Handles belong to one backend, so forgetting the clip makes the comparison below fetch a
        // new one.
        boundClip_.reset();
        clipHandle_ = 0;
        // Force every setting onto the new voice.
        appliedVolume_ = -1;
        appliedLoop_ = !loop;
        appliedMute_ = !mute;
    }
    const bool stream = ownsStream();
    const float v = clampVolume(volume);
    // Compared after clamping, since a raw NaN never equals itself and would be sent again at
    // every sync.
    if (v != appliedVolume_) {
        backend_->setVolume(voice_, appliedVolume_ = v);
        if (stream) backend_->setMusicVolume(v);
    }
    if (loop != appliedLoop_) backend_->setLoop(voice_, appliedLoop_ = loop);
    if (mute != appliedMute_) {
        backend_->setMute(voice_, appliedMute_ = mute);
        if (stream) backend_->setMusicMute(mute);
    }
    if (clip != boundClip_) {
        boundClip_ = clip;
        clipHandle_ = clip ? clip->handleIn(backend_) : 0;
    }
    if (autoPlayPending_ && playOnActivation && clipHandle_ != 0 && canSound()) {
        autoPlayPending_ = false;
        play();
        return;
    }
    isPlaying = stream ? backend_->isMusicPlaying() : backend_->isPlaying(voice_);
}

void SoundEmitter::play() {
    // Cleared before sync(), which would otherwise start the clip itself and leave this call to
    // start it a second time.
    autoPlayPending_ = false;
    sync();
    if (clipHandle_ == 0 || !canSound()) return;
    if (streamed) {
        AudioSystem& system = AudioSystem::of(world());
        system.streamOwner = this;
        // sync() sends these only for the stream's owner, so a new owner must replace what the
        // previous one set.
        backend_->setMusicVolume(appliedVolume_);
        backend_->setMusicMute(mute);
        backend_->playMusic(clipHandle_, loop);
        isPlaying = backend_->isMusicPlaying();
        return;
    }
    backend_->play(voice_, clipHandle_);
    isPlaying = backend_->isPlaying(voice_);
}

void SoundEmitter::stop() {
    autoPlayPending_ = false;
    if (!backend_) return;
    backend_->stop(voice_);
    if (ownsStream()) {
        backend_->stopMusic();
        AudioSystem::of(world()).streamOwner.reset();
    }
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

void SoundEmitter::onDisable() { stop(); }

void SoundEmitter::onLateUpdate() {
    // Last chance for this activation: a clip assigned in a later frame does not start by itself.
    sync();
    autoPlayPending_ = false;
}

}  // namespace leaprun
