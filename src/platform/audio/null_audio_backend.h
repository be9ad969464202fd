#pragma once
// The backend for headless runs and tests: no sound, but every request is recorded, and playing state
// follows the clips' lengths on the clock advanced by update(), so a clip stops "playing" when it would
// have ended.
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace leaprun {

struct AudioEvent {
    enum class Kind { Play, Stop, OneShot, Volume, Loop, Mute, MusicPlay, MusicStop, MusicVolume, MusicMute };
    Kind kind;
    VoiceHandle voice = 0;  // 0 for music events
    std::string clip;       // the clip's name, for plays
    float value = 0;        // plays: the volume heard (0 while muted); Volume: the new volume; Loop, Mute: 0 or 1
    float factor = 1;       // one-shots: the factor asked for
    double time = 0;        // the backend clock
};

const char* audioEventKindName(AudioEvent::Kind kind);

class NullAudioBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }

    ClipLoadResult loadClip(const std::string& path, const std::string& name) override;
    void releaseClip(ClipHandle clip) override;
    // A clip with no file behind it, for tests that only care about names and lengths.
    ClipHandle addClip(const std::string& name, double seconds);

    VoiceHandle createVoice() override;
    void destroyVoice(VoiceHandle voice) override;
    void play(VoiceHandle voice, ClipHandle clip) override;
    void stop(VoiceHandle voice) override;
    void setVolume(VoiceHandle voice, float volume) override;
    void setLoop(VoiceHandle voice, bool loop) override;
    void setMute(VoiceHandle voice, bool mute) override;
    bool isPlaying(VoiceHandle voice) const override;
    void playOneShot(VoiceHandle voice, ClipHandle clip, float factor) override;

    void playMusic(ClipHandle clip, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void setMusicMute(bool mute) override;
    bool isMusicPlaying() const override;
    double musicPosition() const override;

    void update(double realSeconds) override;

    // Inspection for tests.
    const std::vector<AudioEvent>& events() const { return events_; }
    std::vector<AudioEvent> events(AudioEvent::Kind kind) const;
    void clearEvents() { events_.clear(); }
    double clock() const { return clock_; }
    size_t voiceCount() const { return voices_.size(); }
    size_t clipCount() const { return clips_.size(); }
    // Seconds into the voice's current pass; 0 when it is not playing.
    double position(VoiceHandle voice) const;
    // One-shots of the voice that are still sounding.
    size_t oneShotsPlaying(VoiceHandle voice) const;
    std::string clipName(ClipHandle clip) const;

private:
    struct Clip {
        std::string name;
        double seconds = 0;
    };
    // A play in progress: which clip, since when.
    struct Sounding {
        ClipHandle clip = 0;
        double start = 0;
    };
    struct Voice {
        float volume = 1;
        bool loop = false;
        bool mute = false;
        bool playing = false;
        Sounding main;
        std::vector<Sounding> oneShots;
    };
    struct Music {
        float volume = 1;
        bool loop = false;
        bool mute = false;
        bool playing = false;
        Sounding track;
    };

    bool sounding(const Sounding& s, bool loop) const;
    double elapsed(const Sounding& s, bool loop) const;
    double clipSeconds(ClipHandle clip) const;
    void record(AudioEvent::Kind kind, VoiceHandle voice, ClipHandle clip, float value, float factor = 1);

    std::unordered_map<ClipHandle, Clip> clips_;
    std::unordered_map<VoiceHandle, Voice> voices_;
    Music music_;
    std::vector<AudioEvent> events_;
    double clock_ = 0;
    uint32_t nextClip_ = 1;
    uint32_t nextVoice_ = 1;
};

}  // namespace leaprun
