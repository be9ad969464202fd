#include "platform/audio/sound_clip.h"

namespace leaprun {

std::shared_ptr<SoundClip> SoundClip::load(const std::shared_ptr<AudioBackend>& backend, const std::string& name,
                                           const std::string& path, std::string* error) {
    if (!backend) {
        if (error) *error = path + ": no audio backend to load into";
        return nullptr;
    }
    ClipLoadResult loaded = backend->loadClip(path, name);
    if (!loaded.ok()) {
        if (error) *error = std::move(loaded.error);
        return nullptr;
    }
    std::shared_ptr<SoundClip> clip(new SoundClip());
    clip->name_ = name;
    clip->path_ = path;
    clip->seconds_ = loaded.seconds;
    clip->handle_ = loaded.clip;
    clip->backend_ = backend;
    return clip;
}

SoundClip::~SoundClip() {
    if (auto backend = backend_.lock()) backend->releaseClip(handle_);
}

}  // namespace leaprun
