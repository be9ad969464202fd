#pragma once
// A world's sound output. Each world is made with one (on the null backend); the app puts the device in
// its place at start:
//   AudioSystem::of(world).setBackend(AudioSystem::open(AudioBackendChoice::Auto));
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace leaprun {

enum class AudioBackendChoice {
    Auto,   // the device when there is one, else the null backend (one log line says so)
    Mixer,  // the device or nothing
    Null,   // never a device: headless runs
};

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    explicit AudioSystem(std::shared_ptr<AudioBackend> backend);

    static AudioSystem& of(World& world) { return world.systemOf<AudioSystem>(); }
    // Null only for Mixer when no device opens (the reason is logged as an error).
    static std::shared_ptr<AudioBackend> open(AudioBackendChoice choice);

    const std::shared_ptr<AudioBackend>& backend() const { return backend_; }
    // Emitters move to the new backend at their next call or frame; null puts a null backend in place.
    void setBackend(std::shared_ptr<AudioBackend> backend);

    // The emitter whose clip the music stream plays (emitters read and set it).
    Ref<Object> streamOwner;

    // Sounds run on real time: a paused game (time scale 0) still plays its music.
    void onEndFrame(World& world) override;

private:
    std::shared_ptr<AudioBackend> backend_;
};

}  // namespace leaprun
