/*
 * Checks that probeAudioFile recognises WAV and Ogg Vorbis files by content, reports their layout
 * and length, and refuses damaged ones with a reason. Each test writes its files through an
 * AudioFiles object, probes them by path and reads the returned AudioFileInfo, where ok()
 * separates a result from an error text. Headers built by wavHeader let a test spoil one field
 * while the rest stays plausible.
 */
#include "platform/audio/audio_file.h"

#include <gtest/gtest.h>

#include "audio_fixtures.h"

namespace leaprun {
namespace {

using test::AudioFiles;

// A canonical 16-bit mono header whose fields the table below damages one at a time.
std::string wavHeader(uint16_t format, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                      uint32_t dataSize) {
    std::string h = "RIFF";
    // Numbers in a WAV header are stored low byte first, so 8000 (0x1F40) is appended as 40 1F 00
    // 00 whatever the host's byte order.
    auto u32 = [&h](uint32_t v) { for (int i = 0; i < 4; ++i) h += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&h](uint16_t v) { h += static_cast<char>(v & 0xFF); h += static_cast<char>(v >> 8); };
    // The RIFF size leaves out its own first 8 bytes: of the 44-byte header 36 remain, plus the
    // samples.
    u32(36 + dataSize);
    h += "WAVEfmt ";
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * blockAlign);
    u16(blockAlign);
    u16(bits);
    h += "data";
    u32(dataSize);
    return h;
}

TEST(AudioFileTest, ReadsLengthAndLayoutOfWavAndOgg) {
    AudioFiles files;
    const AudioFileInfo wav = probeAudioFile(files.wav("a.wav", 0.25));
    ASSERT_TRUE(wav.ok()) << wav.error;
    EXPECT_EQ(wav.format, AudioFileFormat::Wav);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.frames, 11025u);
    EXPECT_DOUBLE_EQ(wav.seconds, 0.25);

    const AudioFileInfo ogg = probeAudioFile(files.ogg("b.ogg", 0.5));
    ASSERT_TRUE(ogg.ok()) << ogg.error;
    EXPECT_EQ(ogg.format, AudioFileFormat::OggVorbis);
    EXPECT_EQ(ogg.frames, 22050u);
    EXPECT_NEAR(ogg.seconds, 0.5, 1e-9);
}

TEST(AudioFileTest, FormatComesFromTheBytesNotTheName) {
    AudioFiles files;
    const std::string ogg = files.ogg("looks_like.wav", 0.2);
    const AudioFileInfo info = probeAudioFile(ogg);
    ASSERT_TRUE(info.ok()) << info.error;
    EXPECT_EQ(info.format, AudioFileFormat::OggVorbis);
}

TEST(AudioFileTest, SkipsUnknownChunksAndOddPadding) {
    AudioFiles files;
    // A 3-byte "LIST" chunk padded to 4 sits between the format and the data.
    std::string bytes = wavHeader(1, 1, 8000, 2, 16, 4);
    // The data chunk begins at byte 36, after 12 bytes of RIFF and WAVE and 8 + 16 bytes of format
    // chunk.
    const std::string data = bytes.substr(36);
    // The size field says 3 but the chunk occupies 4 bytes, so a reader that skips only 3 lands on
    // the padding and misses the data header. The explicit length 12 keeps the zero bytes of the
    // literal. Four data bytes at 2 per frame give the 2 frames expected below.
    bytes = bytes.substr(0, 36) + std::string("LIST\x03\0\0\0abc\0", 12) + data + std::string(4, '\0');
    const AudioFileInfo info = probeAudioFile(files.raw("list.wav", bytes));
    ASSERT_TRUE(info.ok()) << info.error;
    EXPECT_EQ(info.frames, 2u);
}

TEST(AudioFileTest, BadFilesAreRefusedWithTheFileAndTheReason) {
    AudioFiles files;
    const std::string samples(8, '\0');
    // In align.wav two 16-bit channels need 4 bytes per frame but the header says 2; truncated.wav
    // promises 4000 bytes and only 8 follow. The block size in channels.wav is 0 to agree with its
    // 0 channels.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty.wav", "", "file is empty"},
        {"short.wav", "RI", "too short"},
        {"text.wav", "hello, this is not audio", "not a WAV or Ogg Vorbis file"},
        {"avi.wav", std::string("RIFF\0\0\0\0AVI LIST", 16), "not WAVE audio"},
        {"nofmt.wav", std::string("RIFF\4\0\0\0WAVE", 12), "no format chunk"},
        {"compressed.wav", wavHeader(2, 1, 8000, 2, 16, 8) + samples, "compressed"},
        {"bits.wav", wavHeader(1, 1, 8000, 2, 12, 8) + samples, "12-bit"},
        {"channels.wav", wavHeader(1, 0, 8000, 0, 16, 8) + samples, "0 channels"},
        {"rate.wav", wavHeader(1, 1, 0, 2, 16, 8) + samples, "sample rate of 0"},
        {"align.wav", wavHeader(1, 2, 8000, 2, 16, 8) + samples, "block size"},
        {"truncated.wav", wavHeader(1, 1, 8000, 2, 16, 4000) + samples, "runs past the end"},
        {"silent.wav", wavHeader(1, 1, 8000, 2, 16, 0), "no samples"},
        {"garbage.ogg", std::string("OggS") + std::string(60, '\x7f'), "Ogg"},
    };
    for (const auto& c : cases) {
        const std::string path = files.raw(c.name, c.bytes);
        const AudioFileInfo info = probeAudioFile(path);
        EXPECT_FALSE(info.ok()) << c.name;
        // A search from the right starting at 0 can match only at the start, so the error must
        // begin with the path.
        EXPECT_EQ(info.error.rfind(path + ": ", 0), 0u) << info.error;
        EXPECT_NE(info.error.find(c.why), std::string::npos) << c.name << ": " << info.error;
    }
    EXPECT_NE(probeAudioFile(files.path("missing.wav")).error.find("cannot be opened"), std::string::npos);
    // An empty name joins to the directory itself, which exists but is no regular file.
    EXPECT_NE(probeAudioFile(files.path("")).error.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace leaprun
