/*
 * Encodes mono float samples as 16-bit WAV or Ogg Vorbis. Both writers build the complete file in
 * a string and pass it to tools::writeWholeFile as their last step, so an encoder that refuses its
 * settings leaves the disk untouched. The WAV path limits and rounds each sample itself, while the
 * Vorbis path hands the floats to the library as they are.
 */
#include "sound_file_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "whole_file.h"

namespace leaprun::synth {

namespace {

// WAV stores its numbers lowest byte first, whatever the machine's own order: 0x1234 goes out as
// 34 12.
void putU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Infinities and NaN become silence, since rounding them to an integer has no defined result.
// Scaling by 32767 keeps both extremes within 16 bits: 1 gives 32767 and -1 gives -32767.
int16_t toPcm16(float s) {
    const float clamped = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

std::string writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The size leaves out the 8 bytes of "RIFF" and of this field, hence 36 of the 44 header
    // bytes. 1000 samples make 2000 data bytes, 2036 here and a file of 2044.
    putU32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, 1);  // mono
    putU32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second: one channel of two bytes per sample.
    putU32(out, static_cast<uint32_t>(sampleRate) * 2);
    putU16(out, 2);
    putU16(out, 16);
    out += "data";
    putU32(out, dataBytes);
    for (float s : samples) putU16(out, static_cast<uint16_t>(toPcm16(s)));
    return tools::writeWholeFile(path, out);
}

std::string writeOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        // Only info has been set up at this point, so it alone is cleared.
        vorbis_info_clear(&info);
        return path + ": the Vorbis encoder refused the settings";
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4C52);  // a fixed serial number keeps the output reproducible

    std::string out;
    auto drainPages = [&](bool flush) {
        ogg_page page;
        // Pageout yields a page only when enough data has gathered; flush forces out whatever is
        // waiting.
        while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    drainPages(true);  // the audio must start on a fresh page

    constexpr size_t kChunk = 4096;
    size_t pos = 0;
    // Runs once more after the last samples, with a count of 0, so that the encoder's remaining
    // blocks are drained too: 10000 samples go in as 4096, 4096, 1808 and 0.
    for (bool ended = false; !ended;) {
        const size_t n = std::min(kChunk, samples.size() - pos);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(pos), n, buffer[0]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // a zero count marks the end of the stream
        pos += n;
        ended = n == 0;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                drainPages(false);
            }
        }
    }
    drainPages(true);

    // Torn down in reverse order of setup: the block refers to dsp, and dsp to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return tools::writeWholeFile(path, out);
}

}  // namespace leaprun::synth
