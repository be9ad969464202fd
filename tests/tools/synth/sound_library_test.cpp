/*
 * Checks the synthesized sounds and the files written from them: the list of names, loudness,
 * length, endings and loop points, then that repeated runs give identical bytes and that the files
 * read back at full length. Each test synthesizes what it needs, so none depends on another having
 * run.
 */
#include "sound_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/audio_file.h"
#include "sound_file_writer.h"
#include "synth.h"

namespace leaprun::synth {
namespace {

// The names content refers to as sounds/<name>.wav.
const std::vector<std::string> kContentSounds = {
    "jump", "slide", "footstep", "hit", "die", "coin", "heart", "star", "click", "purchase",
    "finish", "gameover", "spring", "laser", "warning", "teleport", "showup", "jetpack", "music", "music_city",
    "music_desert", "squash", "burst", "launch"};

// The largest distance from zero, or 0 for no samples. std::max keeps p when compared with a NaN,
// so a NaN would go unseen here; the caller checks that samples are finite first.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

TEST(SoundLibraryTest, EverySoundIsShortAudibleAndNeverClips) {
    // Compared as sets, so order doesn't matter, but a name missing on either side fails.
    EXPECT_EQ(std::set<std::string>(soundNames().begin(), soundNames().end()),
              std::set<std::string>(kContentSounds.begin(), kContentSounds.end()));
    for (const std::string& name : soundNames()) {
        const Sound sound = synthesize(name);
        const double seconds = static_cast<double>(sound.samples.size()) / kSampleRate;
        // Stops the test here, because back() further down is undefined on an empty vector.
        ASSERT_FALSE(sound.samples.empty()) << name;
        for (float x : sound.samples) ASSERT_TRUE(std::isfinite(x)) << name;
        // Full scale is 1.0, so the loudest sample must lie between about 10.5 and 1.8 dB below
        // it.
        EXPECT_LE(peak(sound.samples), 0.81f) << name;
        EXPECT_GE(peak(sound.samples), 0.3f) << name;
        if (!name.starts_with("music")) {
            EXPECT_LE(seconds, 2.0) << name;
        }
        // One-shot effects fade to silence, so cutting them off at the end makes no click.
        if (!sound.loops) {
            EXPECT_LT(std::fabs(sound.samples.back()), 1e-3f) << name;
        }
    }
    EXPECT_TRUE(synthesize("jetpack").loops);
    for (const char* music : {"music", "music_city", "music_desert"}) EXPECT_TRUE(synthesize(music).loops) << music;
    // An unknown name is answered with an empty sound, not an error.
    EXPECT_TRUE(synthesize("no-such-sound").samples.empty());
}

// The jump from the last sample back to the first must be no larger than the steps inside the sound,
// or the loop point is heard as a click.
TEST(SoundLibraryTest, LoopingSoundsJoinWithoutASeam) {
    for (const char* name : {"jetpack", "music", "music_city", "music_desert"}) {
        const std::vector<float> s = synthesize(name).samples;
        float largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        // If the largest step inside the sound is 0.10, the join may be at most 0.05.
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep * 0.5f) << name;
    }
}

TEST(SoundLibraryTest, OutputIsTheSameEveryRun) {
    // The process id keeps test runs going on at once apart. Nothing here creates the folder, so
    // the first writeWav has to.
    const auto dir = std::filesystem::temp_directory_path() / ("leaprun_synth_" + std::to_string(::getpid()));
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const Sound coin = synthesize("coin");
    ASSERT_EQ(writeWav((dir / "a.wav").string(), coin.samples, kSampleRate), "");
    // Synthesized anew, so the comparison covers the synthesizer as well as the writer.
    ASSERT_EQ(writeWav((dir / "b.wav").string(), synthesize("coin").samples, kSampleRate), "");
    EXPECT_EQ(bytes(dir / "a.wav"), bytes(dir / "b.wav"));
    ASSERT_EQ(writeOggVorbis((dir / "a.ogg").string(), coin.samples, kSampleRate, 0.4f), "");
    // The samples are the same ones, so this tests the encoder alone. An Ogg stream carries a
    // serial number, which must also repeat for the bytes to match.
    ASSERT_EQ(writeOggVorbis((dir / "b.ogg").string(), coin.samples, kSampleRate, 0.4f), "");
    EXPECT_EQ(bytes(dir / "a.ogg"), bytes(dir / "b.ogg"));

    // Both read back with every sample accounted for.
    const AudioFileInfo wav = probeAudioFile((dir / "a.wav").string());
    const AudioFileInfo ogg = probeAudioFile((dir / "a.ogg").string());
    EXPECT_EQ(wav.frames, coin.samples.size()) << wav.error;
    // Vorbis is lossy and works in blocks, but the stream records its end position, so the exact
    // count survives even though sample values change.
    EXPECT_EQ(ogg.frames, coin.samples.size()) << ogg.error;
    std::filesystem::remove_all(dir);
}

TEST(SoundLibraryTest, WriterReportsAnUnwritablePath) {
    // Folders can't be created under /proc, even by root, so the write fails on any Linux machine.
    // Success would return an empty string.
    const std::string error = writeWav("/proc/no/such/dir/x.wav", {0.0f}, kSampleRate);
    EXPECT_NE(error.find("/proc/no/such/dir/x.wav: "), std::string::npos) << error;
}

}  // namespace
}  // namespace leaprun::synth
