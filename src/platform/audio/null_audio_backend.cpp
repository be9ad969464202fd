/*
 * Imitates playback with arithmetic on a clock instead of a device. A play stores its clip and the
 * clock value at its start, and whether it still sounds is worked out from the clip's length
 * whenever someone asks. Only update() moves the clock, so without it no clip with a length ever
 * ends. Accepted requests are logged in events_ with the clock time, and the log grows until
 * clearEvents().
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/audio_file.h"

namespace leaprun {

const char* audioEventKindName(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Kind::Play: return "play";
        case AudioEvent::Kind::Stop: return "stop";
        case AudioEvent::Kind::OneShot: return "one-shot";
        case AudioEvent::Kind::Volume: return "volume";
        case AudioEvent::Kind::Loop: return "loop";
        case AudioEvent::Kind::Mute: return "mute";
        case AudioEvent::Kind::MusicPlay: return "music-play";
        case AudioEvent::Kind::MusicStop: return "music-stop";
        case AudioEvent::Kind::MusicVolume: return "music-volume";
        case AudioEvent::Kind::MusicMute: return "music-mute";
    }
    // Reached only by a value outside the enum.
    return "?";
}

ClipLoadResult NullAudioBackend::loadClip(const std::string& path, const std::string& name) {
    // Decoding is checked even without a device, so headless runs refuse the same files as the game.
    const AudioFileInfo info = probeAudioFile(path);
    ClipLoadResult result;
    if (!info.ok()) {
        result.error = info.error;
        return result;
    }
    result.clip = addClip(name.empty() ? path : name, info.seconds);
    result.seconds = info.seconds;
    return result;
}

// A length that is NaN, infinite, negative or zero is stored as 0, so the time arithmetic
// elsewhere meets only finite lengths. Such a clip sounds only until the clock next moves.
ClipHandle NullAudioBackend::addClip(const std::string& name, double seconds) {
    const ClipHandle handle = nextClip_++;
    clips_[handle] = Clip{name, std::isfinite(seconds) && seconds > 0 ? seconds : 0.0};
    return handle;
}

// Ends the plays of the clip without recording a stop event. The flags have to be cleared by hand:
// sounding() answers true for a looping play whatever the clip's length, so a looping voice would
// otherwise go on after its clip was gone.
void NullAudioBackend::releaseClip(ClipHandle clip) {
    if (clips_.erase(clip) == 0) return;
    for (auto& [id, voice] : voices_) {
        if (voice.main.clip == clip) voice.playing = false;
        std::erase_if(voice.oneShots, [clip](const Sounding& s) { return s.clip == clip; });
    }
    if (music_.track.clip == clip) music_.playing = false;
}

VoiceHandle NullAudioBackend::createVoice() {
    const VoiceHandle handle = nextVoice_++;
    voices_[handle] = Voice{};
    return handle;
}

// The voice's plays are stored inside it and vanish with it; no stop event is recorded.
void NullAudioBackend::destroyVoice(VoiceHandle voice) { voices_.erase(voice); }

void NullAudioBackend::play(VoiceHandle voice, ClipHandle clip) {
    assert(voice != 0 && clip != 0 && "voices and clips are the handles the backend gave out; 0 is neither");
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clips_.contains(clip)) return;
    Voice& v = it->second;
    // A second play replaces the first and starts from zero, while running one-shots are left
    // alone.
    v.main = Sounding{clip, clock_};
    v.playing = true;
    // The event holds the volume that would be heard, so a play on a muted voice is recorded with
    // 0.
    record(AudioEvent::Kind::Play, voice, clip, v.mute ? 0.0f : v.volume);
}

void NullAudioBackend::stop(VoiceHandle voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.playing = false;
    it->second.oneShots.clear();
    // Recorded for a known voice even when nothing was sounding.
    record(AudioEvent::Kind::Stop, voice, 0, 0);
}

void NullAudioBackend::setVolume(VoiceHandle voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = clampVolume(volume);
    // Recorded even if the volume is unchanged, unlike setLoop and setMute, which return early on
    // a repeated value. The event has the clamped volume, also while muted.
    record(AudioEvent::Kind::Volume, voice, 0, it->second.volume);
}

void NullAudioBackend::setLoop(VoiceHandle voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.loop == loop) return;
    Voice& v = it->second;
    // Ending the loop lets the current pass finish: the play is moved so it ends where the pass does.
    if (v.loop && !loop && v.playing) {
        const double length = clipSeconds(v.main.clip);
        // A 2 s clip started at 1.0 has run 5.5 s at clock 6.5, so it is 1.5 s into a pass. The
        // start moves to 5.0 and the play ends at 7.0. Left at 1.0, it would count as long over
        // once the loop is off. A zero length is skipped because fmod by zero gives NaN.
        if (length > 0) v.main.start = clock_ - std::fmod(clock_ - v.main.start, length);
    }
    v.loop = loop;
    record(AudioEvent::Kind::Loop, voice, 0, loop ? 1.0f : 0.0f);
}

void NullAudioBackend::setMute(VoiceHandle voice, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.mute == mute) return;
    it->second.mute = mute;
    record(AudioEvent::Kind::Mute, voice, 0, mute ? 1.0f : 0.0f);
}

bool NullAudioBackend::isPlaying(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    // The playing flag is not cleared when a clip runs out, so the time test has to confirm it.
    return it != voices_.end() && it->second.playing && sounding(it->second.main, it->second.loop);
}

void NullAudioBackend::playOneShot(VoiceHandle voice, ClipHandle clip, float factor) {
    assert(voice != 0 && clip != 0 && "voices and clips are the handles the backend gave out; 0 is neither");
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clips_.contains(clip)) return;
    Voice& v = it->second;
    v.oneShots.push_back(Sounding{clip, clock_});
    const float f = clampVolume(factor);
    // With volume 0.5 and factor 0.5 the event's value is 0.25. The factor is recorded on its own
    // too, so it can still be read when mute makes the value 0.
    record(AudioEvent::Kind::OneShot, voice, clip, v.mute ? 0.0f : v.volume * f, f);
}

void NullAudioBackend::playMusic(ClipHandle clip, bool loop) {
    if (!clips_.contains(clip)) return;
    // The new track replaces the current one without a music-stop event.
    music_.track = Sounding{clip, clock_};
    music_.loop = loop;
    music_.playing = true;
    record(AudioEvent::Kind::MusicPlay, 0, clip, music_.mute ? 0.0f : music_.volume);
}

void NullAudioBackend::stopMusic() {
    music_.playing = false;
    record(AudioEvent::Kind::MusicStop, 0, 0, 0);
}

void NullAudioBackend::setMusicVolume(float volume) {
    music_.volume = clampVolume(volume);
    record(AudioEvent::Kind::MusicVolume, 0, 0, music_.volume);
}

void NullAudioBackend::setMusicMute(bool mute) {
    if (music_.mute == mute) return;
    music_.mute = mute;
    record(AudioEvent::Kind::MusicMute, 0, 0, mute ? 1.0f : 0.0f);
}

bool NullAudioBackend::isMusicPlaying() const { return music_.playing && sounding(music_.track, music_.loop); }

double NullAudioBackend::musicPosition() const {
    return isMusicPlaying() ? elapsed(music_.track, music_.loop) : 0.0;
}

// A zero, negative or non-finite step leaves the clock as it is, so time never runs backwards and
// a play's age is never negative. Finished one-shots are removed here to keep the lists short;
// main plays need no such step.
void NullAudioBackend::update(double realSeconds) {
    if (std::isfinite(realSeconds) && realSeconds > 0) clock_ += realSeconds;
    for (auto& [id, voice] : voices_) {
        std::erase_if(voice.oneShots, [this](const Sounding& s) { return !sounding(s, false); });
    }
}

// Returns copies in the order they were recorded, so the result stays valid after clearEvents().
std::vector<AudioEvent> NullAudioBackend::events(AudioEvent::Kind kind) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : events_) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

double NullAudioBackend::position(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !isPlaying(voice)) return 0.0;
    return elapsed(it->second.main, it->second.loop);
}

size_t NullAudioBackend::oneShotsPlaying(VoiceHandle voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.oneShots.begin(), it->second.oneShots.end(),
                                             [this](const Sounding& s) { return sounding(s, false); }));
}

std::string NullAudioBackend::clipName(ClipHandle clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? std::string() : it->second.name;
}

// The end is exclusive: a 2 s clip started at 5.0 sounds at 6.9 but not at 7.0. The exact
// comparison of doubles works because a new play copies its start from clock_, which changes only
// in update().
bool NullAudioBackend::sounding(const Sounding& s, bool loop) const {
    // A clip of zero length still counts as started in the frame it was asked for.
    return loop || clock_ - s.start < clipSeconds(s.clip) || clock_ == s.start;
}

// Wraps the age of a looping play into its current pass: 5.5 s into a 2 s clip gives 1.5. Without
// a loop the age is returned as it is, so callers first check that the play still sounds.
double NullAudioBackend::elapsed(const Sounding& s, bool loop) const {
    const double t = clock_ - s.start;
    const double length = clipSeconds(s.clip);
    return loop && length > 0 ? std::fmod(t, length) : t;
}

// An unknown clip has length 0, so a play that is not looping ends at the next clock step.
double NullAudioBackend::clipSeconds(ClipHandle clip) const {
    auto it = clips_.find(clip);
    return it == clips_.end() ? 0.0 : it->second.seconds;
}

// The name is looked up now and stored in the event, so it survives the clip's release. Requests
// without a clip pass handle 0, which is never given out, and get an empty name.
void NullAudioBackend::record(AudioEvent::Kind kind, VoiceHandle voice, ClipHandle clip, float value, float factor) {
    events_.push_back(AudioEvent{kind, voice, clipName(clip), value, factor, clock_});
}

}  // namespace leaprun
