/*
 * Registers the loader for sound assets and keeps, for each backend a clip is used in, the handle
 * it got there. load() only probes the file; handleIn() has the backend decode it and caches the
 * result, which the destructor gives back.
 */
#include "platform/audio/sound_clip.h"

#include <algorithm>

#include "platform/audio/audio_file.h"
#include "platform/core/log.h"

namespace leaprun {

namespace {

[[maybe_unused]] const bool registered = [] {
    Assets::registerLoader(typeid(SoundClip), "SoundClip",
                           [](const std::string& fullPath, const std::string& contentPath, std::string& error) {
                               return std::static_pointer_cast<AssetBase>(SoundClip::load(fullPath, contentPath, error));
                           });
    return true;
}();

}  // namespace

std::shared_ptr<SoundClip> SoundClip::load(const std::string& path, const std::string& contentPath, std::string& error) {
    const AudioFileInfo info = probeAudioFile(path);
    if (!info.ok()) {
        error = info.error;
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<SoundClip> clip(new SoundClip());
    clip->contentPath = contentPath;
    clip->path_ = path;
    clip->seconds_ = info.seconds;
    return clip;
}

SoundClip::~SoundClip() {
    for (const Binding& b : bindings_) {
        if (auto backend = b.backend.lock()) backend->releaseClip(b.handle);
    }
}

ClipHandle SoundClip::handleIn(const std::shared_ptr<AudioBackend>& backend) {
    if (!backend) return 0;
    // Expired entries go before the address comparison: a new backend may be allocated where a
    // dead one was, and would then be given the dead one's handle.
    std::erase_if(bindings_, [](const Binding& b) { return b.backend.expired(); });
    for (const Binding& b : bindings_) {
        if (b.identity == backend.get()) return b.handle;
    }
    ClipLoadResult loaded = backend->loadClip(path_, contentPath);
    if (!loaded.ok()) Log::error(str("audio: ", loaded.error));
    // A failure is remembered as handle 0, so the log says it once per backend.
    bindings_.push_back(Binding{backend, backend.get(), loaded.clip});
    return loaded.clip;
}

}  // namespace leaprun
