/*
 * Plays clips through SDL_mixer. loadClip only checks and registers a path; the samples or the
 * music stream are opened on first use and kept until the clip is released. A play takes a free
 * channel and stamps it in owner_ with a fresh token, and later calls go through owns() before
 * they touch that channel, because it may have passed to another sound. update() has to run
 * regularly: it drops finished one-shots and restarts clips whose loop was turned on in mid-pass.
 */
#include "platform/audio/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cassert>
#include <cmath>

#include "platform/audio/audio_file.h"
#include "platform/core/log.h"

namespace leaprun {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024;  // ~23 ms: short enough for effects to feel immediate
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// SDL_mixer keeps one device state for the whole process, so this flag is process-wide too. open()
// sets it and the destructor clears it.
bool gOpen = false;

// Without a sound card, ALSA prints a page of its own errors to stderr while SDL probes it; the reason
// reaches our log through SDL anyway. ALSA is reached through SDL, so its handler is looked up rather
// than linked.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void setAlsaErrorHandler(AlsaErrorHandler handler) {
    using Setter = int (*)(AlsaErrorHandler);
    // dlsym gives null when no library it can see has the symbol, and then nothing happens.
    if (auto set = reinterpret_cast<Setter>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))) set(handler);
}

// Maps a volume to the mixer's integer scale, whose top is 128: a clamped 0.5 becomes 64.
// Rounding, not truncation, picks the nearest step.
int mixerVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

// Each failure undoes the steps before it, so a failed open leaves the audio subsystem released
// and can be tried again.
std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The flag stays set until the old backend is destroyed, so a replacement cannot be opened
    // while anyone still holds a pointer to the old one.
    if (gOpen) return fail("the mixer is already open");
    setAlsaErrorHandler(quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        setAlsaErrorHandler(nullptr);
        return fail(str("no audio subsystem: ", SDL_GetError()));
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        // The reason is copied before the subsystem is shut down, since later SDL calls may
        // overwrite the error text.
        std::string why = str("no audio device: ", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setAlsaErrorHandler(nullptr);
        return fail(why);
    }
    setAlsaErrorHandler(nullptr);  // back to ALSA's own reporting once a device is open
    // Without the Vorbis decoder WAV clips still work; Ogg files then fail at load with the reason.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::warning(str("audio: no Ogg Vorbis decoder: ", Mix_GetError()));
    gOpen = true;
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // owner_ is sized by the count the mixer reports, because channelCount() is read from it. 0
    // means no play yet; tokens start at 1.
    backend->owner_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    return backend;
}

// Sounds are halted and freed while the mixer is still open, and only then are the device, the
// decoders and the subsystem closed. gOpen is cleared last, so a new open() finds everything shut
// down.
MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [handle, clip] : clips_) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        if (clip.music) Mix_FreeMusic(clip.music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

ClipLoadResult MixerAudioBackend::loadClip(const std::string& path, const std::string& name) {
    ClipLoadResult result;
    const AudioFileInfo info = probeAudioFile(path);
    if (!info.ok()) {
        result.error = info.error;
        return result;
    }
    // Opening the file as a stream checks that it decodes without holding its samples: a clip played
    // only as music is never decoded whole, and the others are decoded on their first play.
    _Mix_Music* probe = Mix_LoadMUS(path.c_str());
    if (probe == nullptr) {
        result.error = str(path, ": ", Mix_GetError());
        return result;
    }
    Mix_FreeMusic(probe);
    // Handles count up from 1, so 0 stays free to mean no clip, and a released handle is not given
    // to the next clip.
    result.clip = nextClip_++;
    result.seconds = info.seconds;
    clips_[result.clip] = Clip{path, name.empty() ? path : name, info.seconds, nullptr, nullptr};
    return result;
}

// Decodes the clip on first need and returns the cached chunk afterwards. After a failure it
// returns null without trying again, for as long as the clip stays registered.
Mix_Chunk* MixerAudioBackend::chunkOf(Clip& clip) {
    if (clip.chunk == nullptr && !clip.chunkFailed) {
        clip.chunk = Mix_LoadWAV(clip.path.c_str());
        if (clip.chunk == nullptr) {
            clip.chunkFailed = true;  // said once, not on every play
            Log::error(str(clip.path, ": cannot be decoded: ", Mix_GetError()));
        }
    }
    return clip.chunk;
}

void MixerAudioBackend::releaseClip(ClipHandle clip) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) return;
    // musicClip_ must not outlive its entry in clips_, because musicPosition() looks it up with
    // at(), which throws on a missing key.
    if (musicClip_ == clip) {
        Mix_HaltMusic();
        musicClip_ = 0;
    }
    // Freeing a chunk halts the channels that play it.
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    if (it->second.music) Mix_FreeMusic(it->second.music);
    clips_.erase(it);
    // Voices forget the clip so that update() does not try to restart it. One-shots of the clip
    // have lost their channels by now and leave their lists at the next update.
    for (auto& [id, voice] : voices_) {
        if (voice.clip == clip) {
            voice.clip = 0;
            voice.active = false;
        }
    }
}

VoiceHandle MixerAudioBackend::createVoice() {
    const VoiceHandle handle = nextVoice_++;
    voices_[handle] = Voice{};
    return handle;
}

void MixerAudioBackend::destroyVoice(VoiceHandle voice) {
    // Without the stop, a looping sound would play on with no voice left to end it.
    stop(voice);
    voices_.erase(voice);
}

// Returns the lowest idle channel, growing the pool when all are busy: 32, 64, 128, then 256. The
// second pass finds a channel among the new ones. At the limit it gives -1.
int MixerAudioBackend::freeChannel() {
    // Only this thread starts channels; the mixer thread only ends them, so a free channel stays free
    // until we start it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < channelCount(); ++i) {
            if (Mix_Playing(i) == 0) return i;
        }
        if (channelCount() >= kMaxChannels) break;
        // The new entries hold 0, which matches no issued token, so no earlier play can seem to
        // own a new channel.
        owner_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(channelCount() * 2, kMaxChannels))), 0);
    }
    return -1;
}

// Starts the chunk and returns the play's record; on failure its channel is -1, which owns()
// rejects. loops is the number of repeats after the first pass, so 0 plays once and -1 repeats
// forever.
MixerAudioBackend::ChannelPlay MixerAudioBackend::startChannel(Mix_Chunk* chunk, int loops, float volume, float factor) {
    ChannelPlay play;
    const int channel = freeChannel();
    if (channel < 0) {
        if (!warnedNoChannel_) Log::warning(str("audio: all ", kMaxChannels, " channels busy; a sound was dropped"));
        warnedNoChannel_ = true;
        return play;
    }
    // The volume is set before the start so the first samples already play at it.
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loops) < 0) {
        Log::warning(str("audio: cannot start a channel: ", Mix_GetError()));
        return play;
    }
    play.channel = channel;
    play.token = nextToken_++;
    play.factor = factor;
    // This takes the channel from whichever play had it before. If token 7 ended on channel 3 and
    // token 9 starts there, owns() turns false for 7, and halting that old play leaves the new
    // sound alone.
    owner_[static_cast<size_t>(channel)] = play.token;
    return play;
}

// The token rules out a channel that was reused; Mix_Playing rules out one that has ended but has
// not been reused yet.
bool MixerAudioBackend::owns(const ChannelPlay& play) const {
    return play.channel >= 0 && play.channel < channelCount() &&
           owner_[static_cast<size_t>(play.channel)] == play.token && Mix_Playing(play.channel) != 0;
}

void MixerAudioBackend::halt(const ChannelPlay& play) {
    if (owns(play)) Mix_HaltChannel(play.channel);
}

// Starts or restarts the voice's clip from its beginning. The old channel is halted first, so a
// voice has at most one main sound. If no channel can be had, voice.main is an empty record and
// isPlaying() reports false.
void MixerAudioBackend::startMain(Voice& voice) {
    halt(voice.main);
    auto clip = clips_.find(voice.clip);
    if (clip == clips_.end()) return;
    Mix_Chunk* chunk = chunkOf(clip->second);
    if (chunk == nullptr) return;
    voice.main = startChannel(chunk, voice.loop ? -1 : 0, voice.mute ? 0.0f : voice.volume, 1.0f);
    // channelLoops keeps how this channel was started, which setLoop needs once voice.loop has
    // changed. startTicks lets it work out how far into a pass the sound is.
    voice.channelLoops = voice.loop;
    voice.restartAtEnd = false;
    voice.startTicks = SDL_GetTicks64();
}

void MixerAudioBackend::play(VoiceHandle handle, ClipHandle clip) {
    assert(handle != 0 && clip != 0 && "voices and clips are the handles the backend gave out; 0 is neither");
    auto it = voices_.find(handle);
    if (it == voices_.end() || !clips_.contains(clip)) return;
    it->second.clip = clip;
    // active is set before the start and stays set when the clip ends by itself; what can be heard
    // is decided by owns().
    it->second.active = true;
    startMain(it->second);
}

void MixerAudioBackend::stop(VoiceHandle handle) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) return;
    Voice& voice = it->second;
    halt(voice.main);
    for (const ChannelPlay& shot : voice.oneShots) halt(shot);
    voice.oneShots.clear();
    voice.main = ChannelPlay{};
    // Clearing active also keeps update() from restarting the clip.
    voice.active = false;
}

// Brings the voice's running channels to its current volume. One-shots keep their own factor:
// volume 0.5 with factor 0.5 gives 0.25, or 32 on the mixer's scale.
void MixerAudioBackend::applyVolumes(const Voice& voice) {
    const float base = voice.mute ? 0.0f : voice.volume;
    if (owns(voice.main)) Mix_Volume(voice.main.channel, mixerVolume(base));
    for (const ChannelPlay& shot : voice.oneShots) {
        if (owns(shot)) Mix_Volume(shot.channel, mixerVolume(base * shot.factor));
    }
}

void MixerAudioBackend::setVolume(VoiceHandle handle, float volume) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) return;
    it->second.volume = clampVolume(volume);
    applyVolumes(it->second);
}

void MixerAudioBackend::setMute(VoiceHandle handle, bool mute) {
    auto it = voices_.find(handle);
    if (it == voices_.end()) return;
    it->second.mute = mute;
    applyVolumes(it->second);
}

void MixerAudioBackend::setLoop(VoiceHandle handle, bool loop) {
    auto it = voices_.find(handle);
    if (it == voices_.end() || it->second.loop == loop) return;
    Voice& voice = it->second;
    voice.loop = loop;
    // With nothing sounding, the stored flag is enough: startMain reads it at the next play.
    if (!owns(voice.main)) return;
    // A channel's loop count is fixed when it starts: ending a loop sets the channel to expire where
    // the current pass ends; starting one restarts the clip once the single pass is over (update).
    if (!loop && voice.channelLoops) {
        // The lookup cannot fail here: releasing a clip frees its chunk and so halts its channel,
        // and owns() would have returned false.
        const auto clip = clips_.find(voice.clip);
        // The floor of 1 ms keeps the modulo below from dividing by zero. A 2 s clip started 5300
        // ms ago is 1300 ms into its third pass, so the channel expires in 700 ms.
        const auto length = static_cast<uint64_t>(std::max(1.0, clip->second.seconds * 1000.0));
        const uint64_t into = (SDL_GetTicks64() - voice.startTicks) % length;
        Mix_ExpireChannel(voice.main.channel, static_cast<int>(length - into));
    } else if (loop && voice.channelLoops) {
        Mix_ExpireChannel(voice.main.channel, 0);  // cancels the expiry set above
    } else if (loop) {
        voice.restartAtEnd = true;
    }
}

bool MixerAudioBackend::isPlaying(VoiceHandle handle) const {
    auto it = voices_.find(handle);
    return it != voices_.end() && it->second.active && owns(it->second.main);
}

// Overlaps the voice's main sound and earlier one-shots, as each takes its own channel. The
// clamped factor is stored with the play so that later volume changes can scale it again.
void MixerAudioBackend::playOneShot(VoiceHandle handle, ClipHandle clip, float factor) {
    assert(handle != 0 && clip != 0 && "voices and clips are the handles the backend gave out; 0 is neither");
    auto it = voices_.find(handle);
    auto c = clips_.find(clip);
    if (it == voices_.end() || c == clips_.end()) return;
    Voice& voice = it->second;
    Mix_Chunk* chunk = chunkOf(c->second);
    if (chunk == nullptr) return;
    const float f = clampVolume(factor);
    ChannelPlay shot = startChannel(chunk, 0, voice.mute ? 0.0f : voice.volume * f, f);
    if (shot.channel >= 0) voice.oneShots.push_back(shot);
}

void MixerAudioBackend::playMusic(ClipHandle handle, bool loop) {
    auto it = clips_.find(handle);
    if (it == clips_.end()) return;
    Clip& clip = it->second;
    if (clip.music == nullptr) {
        clip.music = Mix_LoadMUS(clip.path.c_str());
        if (clip.music == nullptr) {
            Log::error(str(clip.path, ": cannot be streamed as music: ", Mix_GetError()));
            return;
        }
    }
    applyMusicVolume();
    // The mixer counts passes: 1 plays once, -1 forever.
    if (Mix_PlayMusic(clip.music, loop ? -1 : 1) != 0) {
        Log::error(str(clip.path, ": music cannot start: ", Mix_GetError()));
        return;
    }
    musicClip_ = handle;
}

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
    musicClip_ = 0;
}

// Mute only sends 0 to the mixer; musicVolume_ is kept, so unmuting brings back the last volume
// set, even one set while muted.
void MixerAudioBackend::applyMusicVolume() { Mix_VolumeMusic(musicMute_ ? 0 : mixerVolume(musicVolume_)); }

void MixerAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    applyMusicVolume();
}

void MixerAudioBackend::setMusicMute(bool mute) {
    musicMute_ = mute;
    applyMusicVolume();
}

// musicClip_ stays set when a track ends by itself, so the mixer has to be asked as well.
bool MixerAudioBackend::isMusicPlaying() const { return musicClip_ != 0 && Mix_PlayingMusic() != 0; }

double MixerAudioBackend::musicPosition() const {
    if (!isMusicPlaying()) return 0.0;
    const double position = Mix_GetMusicPosition(clips_.at(musicClip_).music);
    // The mixer returns a negative position when it cannot tell one for the format; callers then
    // see 0.
    return position > 0 ? position : 0.0;
}

int MixerAudioBackend::channelsPlaying() const { return Mix_Playing(-1); }

// The elapsed time is not needed, since the mixer plays on its own clock. startMain must not add
// or remove voices, because it runs inside this loop over voices_.
void MixerAudioBackend::update(double) {
    for (auto& [handle, voice] : voices_) {
        std::erase_if(voice.oneShots, [this](const ChannelPlay& shot) { return !owns(shot); });
        if (voice.active && voice.restartAtEnd && !owns(voice.main)) startMain(voice);
    }
}

}  // namespace leaprun
