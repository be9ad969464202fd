#pragma once
// Reads the header of a sound file without a device: the format, its layout and its length. Both
// backends check a file with it first, so a file that would not decode is refused with the same
// message whether or not a sound card is present.
#include <cstdint>
#include <string>

namespace leaprun {

enum class AudioFileFormat { Unknown, Wav, OggVorbis };

struct AudioFileInfo {
    AudioFileFormat format = AudioFileFormat::Unknown;
    int channels = 0;
    int sampleRate = 0;
    uint64_t frames = 0;   // samples per channel
    double seconds = 0;    // frames / sampleRate
    std::string error;     // "<path>: <why>" when the file cannot be used; empty otherwise

    bool ok() const { return error.empty(); }
};

// The format is told by the file's first bytes, not by its name.
AudioFileInfo probeAudioFile(const std::string& path);

}  // namespace leaprun
