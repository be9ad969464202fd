#pragma once
// The process-wide sound output. The app opens one at start; until then (tests, tools) a null backend
// stands in, so emitters always have somewhere to play.
#include <memory>

#include "platform/audio/audio_backend.h"

namespace leaprun {

enum class AudioBackendChoice {
    Auto,   // the device when there is one, else the null backend (one log line says so)
    Mixer,  // the device or nothing
    Null,   // never a device: headless runs
};

class Audio {
public:
    // Null only for Mixer when no device opens (the reason is logged as an error).
    static std::shared_ptr<AudioBackend> open(AudioBackendChoice choice);
    // Makes backend the current one (null puts a fresh null backend in its place).
    static void use(std::shared_ptr<AudioBackend> backend);
    static const std::shared_ptr<AudioBackend>& current();
    static AudioBackend& backend() { return *current(); }
    // Advances the current backend; the frame loop calls it with the real frame time.
    static void update(double realSeconds) { backend().update(realSeconds); }
};

}  // namespace leaprun
