#pragma once
// A decoded sound asset. It keeps the backend it was loaded into only weakly, so a clip that outlives
// the audio device (a scene kept in a cache at shutdown) releases nothing instead of calling into it.
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace leaprun {

class SoundClip {
public:
    // name is the content path ("sounds/jump.wav"); path is the file found for it. On failure returns
    // null and sets *error to "<path>: <why>".
    static std::shared_ptr<SoundClip> load(const std::shared_ptr<AudioBackend>& backend, const std::string& name,
                                           const std::string& path, std::string* error);
    ~SoundClip();
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    double seconds() const { return seconds_; }
    ClipHandle handle() const { return handle_; }
    // The backend the handle belongs to; null once that backend is gone.
    std::shared_ptr<AudioBackend> backend() const { return backend_.lock(); }

private:
    SoundClip() = default;

    std::string name_;
    std::string path_;
    double seconds_ = 0;
    ClipHandle handle_ = 0;
    std::weak_ptr<AudioBackend> backend_;
};

}  // namespace leaprun
