#pragma once
// Sound through SDL2_mixer: voices and one-shots on mixer channels (decoded clips held in memory),
// the music on the mixer's streamed music track.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace leaprun {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the default output device; null with the reason in *error when there is none (a server,
    // a virtual display), and the caller falls back to the null backend. One may be open at a time.
    static std::unique_ptr<MixerAudioBackend> open(std::string* error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    std::string_view name() const override { return "mixer"; }

    ClipLoadResult loadClip(const std::string& path, const std::string& name) override;
    void releaseClip(ClipHandle clip) override;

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

    int channelCount() const { return static_cast<int>(owner_.size()); }
    int channelsPlaying() const;  // voices and one-shots sounding now

private:
    MixerAudioBackend() = default;

    struct Clip {
        std::string path;
        std::string name;
        double seconds = 0;
        Mix_Chunk* chunk = nullptr;   // decoded on its first play on a channel
        _Mix_Music* music = nullptr;  // opened on its first play as music
        bool chunkFailed = false;
    };
    // One play on one mixer channel. The token tells our play from a later one that reused the channel.
    struct ChannelPlay {
        int channel = -1;
        uint64_t token = 0;
        float factor = 1;
    };
    struct Voice {
        float volume = 1;
        bool loop = false;
        bool mute = false;
        bool active = false;         // between play and stop
        bool channelLoops = false;   // the channel was started looping
        bool restartAtEnd = false;   // loop turned on during a single pass
        ClipHandle clip = 0;
        uint64_t startTicks = 0;
        ChannelPlay main;
        std::vector<ChannelPlay> oneShots;
    };

    Mix_Chunk* chunkOf(Clip& clip);
    ChannelPlay startChannel(Mix_Chunk* chunk, int loops, float volume, float factor);
    int freeChannel();
    bool owns(const ChannelPlay& play) const;
    void halt(const ChannelPlay& play);
    void startMain(Voice& voice);
    void applyVolumes(const Voice& voice);
    void applyMusicVolume();

    std::unordered_map<ClipHandle, Clip> clips_;
    std::unordered_map<VoiceHandle, Voice> voices_;
    std::vector<uint64_t> owner_;  // per channel: token of the play that last started there
    uint64_t nextToken_ = 1;
    uint32_t nextClip_ = 1;
    uint32_t nextVoice_ = 1;
    ClipHandle musicClip_ = 0;
    float musicVolume_ = 1;
    bool musicMute_ = false;
    bool warnedNoChannel_ = false;
};

}  // namespace leaprun
