/*
 * Picks the backend that a world's sound goes through and advances it at the end of a frame. The
 * device is tried first unless the null backend was asked for, and the chosen backend is installed
 * through setBackend. backend_ is never left null, so onEndFrame calls it without a check.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/mixer_audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_SYSTEM(AudioSystem);

AudioSystem::AudioSystem() : backend_(std::make_shared<NullAudioBackend>()) {}

AudioSystem::AudioSystem(std::shared_ptr<AudioBackend> backend) { setBackend(std::move(backend)); }

std::shared_ptr<AudioBackend> AudioSystem::open(AudioBackendChoice choice) {
    if (choice == AudioBackendChoice::Null) return std::make_shared<NullAudioBackend>();
    std::string why;
    // Auto and Mixer share this attempt.
    if (std::shared_ptr<AudioBackend> mixer = MixerAudioBackend::open(&why)) return mixer;
    if (choice == AudioBackendChoice::Mixer) {
        Log::error(str("audio: ", why));
        return nullptr;
    }
    Log::info(str("audio: ", why, "; sound is off"));
    return std::make_shared<NullAudioBackend>();
}

void AudioSystem::setBackend(std::shared_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_shared<NullAudioBackend>();
}

void AudioSystem::onEndFrame(World& world) { backend_->update(world.time().unscaledDeltaTime); }

}  // namespace leaprun
