#pragma once
// Writes synthesised samples to disk. A file appears whole or not at all (written aside, then renamed),
// since several build trees may regenerate the same content folder at once.
#include <string>
#include <vector>

namespace leaprun::synth {

// 16-bit PCM mono WAV. Returns an empty string, or why it failed.
std::string writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);
// Ogg Vorbis mono at the given quality (-0.1 .. 1). Same output for the same input.
std::string writeOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate, float quality);

}  // namespace leaprun::synth
