/*
 * Holds the one sound output the process shares and chooses between the mixer and the null
 * backend. Opening a backend does not install it: the caller passes the result of open to use, and
 * current then hands out whatever sits in the slot.
 */
#include "platform/audio/audio.h"

#include "platform/audio/mixer_audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

namespace leaprun {

namespace {

// The local static is built on the first call, so a caller that runs before any use still finds a
// null backend.
std::shared_ptr<AudioBackend>& currentSlot() {
    static std::shared_ptr<AudioBackend> slot = std::make_shared<NullAudioBackend>();
    return slot;
}

}  // namespace

std::shared_ptr<AudioBackend> Audio::open(AudioBackendChoice choice) {
    if (choice == AudioBackendChoice::Null) return std::make_shared<NullAudioBackend>();
    std::string why;
    if (std::shared_ptr<AudioBackend> mixer = MixerAudioBackend::open(&why)) return mixer;
    if (choice == AudioBackendChoice::Mixer) {
        Log::error(str("audio: ", why));
        return nullptr;
    }
    Log::info(str("audio: ", why, "; sound is off"));
    return std::make_shared<NullAudioBackend>();
}

void Audio::use(std::shared_ptr<AudioBackend> backend) {
    currentSlot() = backend ? std::move(backend) : std::make_shared<NullAudioBackend>();
}

const std::shared_ptr<AudioBackend>& Audio::current() { return currentSlot(); }

}  // namespace leaprun
