#pragma once
// Plays sound from its object: one clip at a time with its volume, loop and mute, plus overlapping
// one-shots. It sounds only while its object is active and it is enabled: deactivation stops it, and
// with playOnActivation each activation starts its clip from the beginning.
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/message.h"

namespace leaprun {

class SoundEmitter final : public Component {
public:
    Asset<SoundClip> clip;          // what play() plays; designer-set
    float volume = 1;               // 0..1, scales the one-shots too; clamped, NaN is silence
    bool loop = false;              // starts over at the end of the clip; turned off, the current pass ends
    bool mute = false;              // silent but running: unmuting resumes where it would have been
    bool playOnActivation = false;  // plays the clip from its start at each activation
    // Plays the clip through the world's single music stream, decoded as it plays instead of held in
    // memory: for long tracks. The last streamed emitter to play takes the stream over; its loop flag
    // is read when it plays. One-shots still overlap as usual.
    bool streamed = false;
    bool isPlaying = false;         // runtime: the clip sounds (refreshed by each call and once a frame)

    // Designer-set fields may be written directly; the emitter applies them at its next call or frame.
    template <class V>
    void visit(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("loop", loop);
        v("mute", mute);
        v("playOnActivation", playOnActivation);
        v("streamed", streamed);
        v.runtime("isPlaying", isPlaying);
    }
    static void messages(MessageTable<SoundEmitter>& m);

    ~SoundEmitter() override;

    // The clip from its beginning, replacing what played. Nothing while inactive or without a clip.
    void play();
    // Silences the clip and the one-shots.
    void stop();
    // The live state; the isPlaying field can lag by up to a frame when a clip ends by itself.
    bool playing();
    // A clip once over whatever plays, at volume × factor. Nothing while inactive or without a clip.
    void playOneShot(const Asset<SoundClip>& oneShot, float factor = 1);

    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

private:
    // Applies changed fields to the backend, moving to the world's backend if it was replaced.
    void sync();
    bool canSound() const;
    bool ownsStream();

    std::shared_ptr<AudioBackend> backend_;
    VoiceHandle voice_ = 0;
    Asset<SoundClip> boundClip_;
    ClipHandle clipHandle_ = 0;
    float appliedVolume_ = 1;
    bool appliedLoop_ = false;
    bool appliedMute_ = false;
    bool autoPlayPending_ = false;  // activated this frame and not yet played
};

}  // namespace leaprun
