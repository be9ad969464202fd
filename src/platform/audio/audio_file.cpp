/*
 * Reads just enough of a sound file to report its format, channels, sample rate, frame count and
 * length. The first four bytes choose the path: RIFF files are walked chunk by chunk on the stream
 * already open, while Ogg files are opened again by path through vorbisfile. Both paths apply the
 * same channel and rate limits, and a refusal comes back as an info whose error holds the path and
 * the reason.
 */
#include "platform/audio/audio_file.h"

#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace leaprun {

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;

// Puts the low byte first whatever the host's byte order: the bytes 0x44 0xAC give 0xAC44, which
// is 44100.
uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

AudioFileInfo failure(const std::string& path, std::string_view why) {
    AudioFileInfo info;
    info.error = str(path, ": ", why);
    return info;
}

// Walks the RIFF chunks for "fmt " and "data", seeking past the sample data rather than reading it.
// Only uncompressed PCM and float samples are taken, the layouts every decoder we ship understands.
AudioFileInfo probeWav(const std::string& path, std::ifstream& in, uint64_t size) {
    unsigned char riff[12];
    in.seekg(0);
    // The caller has already matched "RIFF", so only the form type at offset 8 is compared. The
    // size field at offset 4 is ignored in favour of the real file size.
    if (size < 12 || !in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return failure(path, "RIFF file is not WAVE audio");
    }
    // Held in 64 bits so that adding a 32-bit chunk size cannot wrap and send the walk backwards.
    uint64_t pos = 12;
    bool haveFormat = false;
    uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    while (pos + 8 <= size) {
        unsigned char chunk[8];
        // Seeking to an absolute position makes each turn independent of how much of the previous
        // chunk was read.
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return failure(path, "read error");
        const uint32_t chunkSize = readU32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char f[40];
            if (chunkSize < 16 || body + 16 > size) return failure(path, "WAV format chunk is truncated");
            const bool extensible = chunkSize >= 40 && body + 40 <= size;
            if (!in.read(reinterpret_cast<char*>(f), extensible ? 40 : 16)) return failure(path, "read error");
            formatTag = readU16(f);
            channels = readU16(f + 2);
            rate = readU32(f + 4);
            blockAlign = readU16(f + 12);
            bits = readU16(f + 14);
            // The extensible layout carries the real format in its sub-format GUID.
            if (formatTag == 0xFFFE) {
                if (!extensible) return failure(path, "WAV extensible format chunk is truncated");
                // The sub-format GUID starts at offset 24 of the chunk body, and its first two
                // bytes hold the ordinary format tag.
                formatTag = readU16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return failure(path, "WAV data chunk comes before its format chunk");
            if (formatTag != 1 && formatTag != 3) {
                return failure(path, str("WAV sample format ", formatTag, " is compressed; only PCM and float are supported"));
            }
            const bool bitsOk = formatTag == 1 ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                               : (bits == 32 || bits == 64);
            if (!bitsOk) return failure(path, str("WAV has unsupported ", bits, "-bit samples"));
            if (channels < 1 || channels > kMaxChannels) return failure(path, str("WAV has ", channels, " channels"));
            if (rate < 1 || rate > kMaxSampleRate) return failure(path, str("WAV has a sample rate of ", rate, " Hz"));
            // Two channels of 16 bits need a block of 4 bytes. With the checks above, this also
            // keeps blockAlign from being zero in the division below.
            if (blockAlign != channels * (bits / 8)) return failure(path, "WAV block size does not match its channels and sample size");
            // The loop condition guarantees body <= size, so the subtraction cannot wrap.
            if (chunkSize > size - body) return failure(path, "WAV data chunk runs past the end of the file");
            AudioFileInfo info;
            info.format = AudioFileFormat::Wav;
            info.channels = channels;
            info.sampleRate = static_cast<int>(rate);
            // Integer division drops a partial last frame: 1002 bytes in blocks of 4 give 250
            // frames.
            info.frames = chunkSize / blockAlign;
            info.seconds = static_cast<double>(info.frames) / rate;
            if (info.frames == 0) return failure(path, "WAV has no samples");
            return info;
        }
        // Chunks are padded to an even size.
        pos = body + chunkSize + (chunkSize & 1u);
    }
    return failure(path, haveFormat ? "WAV has no data chunk" : "WAV has no format chunk");
}

// The default also covers the plain -1 that ov_fopen returns when it cannot open the file.
const char* vorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "Ogg stream is not Vorbis audio";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "Vorbis header is damaged";
        case OV_EFAULT: return "Vorbis decoder fault";
        default: return "Ogg Vorbis stream cannot be read";
    }
}

AudioFileInfo probeOgg(const std::string& path) {
    OggVorbis_File vf;
    const int opened = ov_fopen(path.c_str(), &vf);
    if (opened != 0) return failure(path, vorbisErrorText(opened));
    AudioFileInfo info;
    const vorbis_info* vi = ov_info(&vf, -1);
    // The link number -1 asks for the total over all logical streams. An error comes back
    // negative, so the frames <= 0 test below catches it along with an empty stream.
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    if (vi == nullptr || vi->channels < 1 || vi->channels > kMaxChannels || vi->rate < 1 || vi->rate > kMaxSampleRate) {
        info = failure(path, "Vorbis stream has an unsupported channel count or sample rate");
    } else if (frames <= 0) {
        info = failure(path, "Ogg Vorbis stream has no samples or its length cannot be found");
    } else {
        info.format = AudioFileFormat::OggVorbis;
        info.channels = vi->channels;
        info.sampleRate = static_cast<int>(vi->rate);
        info.frames = static_cast<uint64_t>(frames);
        info.seconds = static_cast<double>(frames) / static_cast<double>(vi->rate);
    }
    // Failures after a successful open fill in info instead of returning, so that each of them
    // reaches this call, which frees the decoder and closes the file. vi points into vf and must
    // not be read after it.
    ov_clear(&vf);
    return info;
}

}  // namespace

AudioFileInfo probeAudioFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure(path, str("cannot be opened: ", std::strerror(errno)));
    std::error_code ec;
    // Opening a directory can succeed on some systems, so the file type is checked separately.
    // Passing ec makes a failed query return false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return failure(path, "is not a regular file");
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), 4);
    if (in.gcount() == 0) return failure(path, "file is empty");
    if (in.gcount() < 4) return failure(path, "file is too short to be audio");
    if (std::memcmp(head, "OggS", 4) == 0) return probeOgg(path);
    if (std::memcmp(head, "RIFF", 4) != 0) return failure(path, "not a WAV or Ogg Vorbis file");
    // The length bounds each chunk check in probeWav, which seeks back to the start itself.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return failure(path, "read error");
    return probeWav(path, in, static_cast<uint64_t>(length));
}

}  // namespace leaprun
