#pragma once
// The sound output the engine talks to. Game-facing types hold only the plain handles below, so no
// library type leaks past this folder. A voice is one emitter's output: one clip at a time with its
// own volume, loop and mute flags, plus any number of overlapping one-shots. The music stream is a
// single streamed track apart from the voices.
#include <cstdint>
#include <string>
#include <string_view>

namespace leaprun {

// Zero is "none" for both.
using ClipHandle = uint32_t;
using VoiceHandle = uint32_t;

struct ClipLoadResult {
    ClipHandle clip = 0;
    double seconds = 0;  // one pass through the clip
    std::string error;   // "<path>: <why>" when clip is 0

    bool ok() const { return clip != 0; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;

    // name labels the clip in logs and recordings (the content path); path is the file to decode.
    virtual ClipLoadResult loadClip(const std::string& path, const std::string& name) = 0;
    // Stops whatever plays the clip. Unknown handles are ignored.
    virtual void releaseClip(ClipHandle clip) = 0;

    virtual VoiceHandle createVoice() = 0;
    virtual void destroyVoice(VoiceHandle voice) = 0;
    // Starts clip from its beginning, replacing what the voice played (its one-shots run on).
    virtual void play(VoiceHandle voice, ClipHandle clip) = 0;
    // Silences the voice: its clip and its one-shots.
    virtual void stop(VoiceHandle voice) = 0;
    // Volume 0..1; out-of-range values are clamped and NaN reads as 0.
    virtual void setVolume(VoiceHandle voice, float volume) = 0;
    // A looping voice starts over at the end of its clip. Turned off mid-play, the current pass ends.
    virtual void setLoop(VoiceHandle voice, bool loop) = 0;
    // A muted voice keeps playing silently, so unmuting resumes where it would have been.
    virtual void setMute(VoiceHandle voice, bool mute) = 0;
    // True while the voice's clip (not its one-shots) sounds.
    virtual bool isPlaying(VoiceHandle voice) const = 0;
    // Plays clip once over whatever the voice plays, at the voice's volume times factor (0..1).
    virtual void playOneShot(VoiceHandle voice, ClipHandle clip, float factor) = 0;

    virtual void playMusic(ClipHandle clip, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void setMusicMute(bool mute) = 0;  // keeps the position, like a voice
    virtual bool isMusicPlaying() const = 0;
    virtual double musicPosition() const = 0;  // seconds into the current pass

    // Once a frame, with the real (unscaled) frame time: sounds play on through pauses.
    virtual void update(double realSeconds) = 0;
};

// The volume rule shared by both backends.
float clampVolume(float volume);

}  // namespace leaprun
