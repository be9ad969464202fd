#pragma once
// A sound asset. Loading checks the file and reads its length without a device; the samples are
// decoded into a backend when an emitter on that backend first takes the clip. A clip may be bound to
// several backends (a world each) and holds them only weakly, so one that outlives its device
// releases nothing instead of calling into it.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/assets.h"

namespace leaprun {

class SoundClip final : public AssetBase {
public:
    // path is the file found for the content path. On failure returns null and sets error to
    // "<path>: <why>".
    static std::shared_ptr<SoundClip> load(const std::string& path, const std::string& contentPath, std::string& error);
    ~SoundClip() override;
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const std::string& name() const { return contentPath; }
    const std::string& path() const { return path_; }
    double seconds() const { return seconds_; }

    // The clip's handle in backend, decoded there on first use; 0 when it does not decode there (said
    // once in the log, with the file and the reason).
    ClipHandle handleIn(const std::shared_ptr<AudioBackend>& backend);

private:
    SoundClip() = default;

    struct Binding {
        std::weak_ptr<AudioBackend> backend;
        const AudioBackend* identity;
        ClipHandle handle;
    };

    std::string path_;
    double seconds_ = 0;
    std::vector<Binding> bindings_;
};

}  // namespace leaprun
