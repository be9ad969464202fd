/*
 * Gives a test a temporary directory and fills it with generated tones or exact bytes, handing
 * back the path of each file. The files last only as long as the AudioFiles object, so their paths
 * must not be read after it is gone.
 */
#pragma once
// Sound files for the audio tests, made on the spot with the synthesiser's writers.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound_file_writer.h"
#include "synth.h"

namespace leaprun::test {

// The directory name varies only with the process id, so two objects alive in one process share
// it, and the first one destroyed deletes the files of both.
class AudioFiles {
public:
    AudioFiles() : dir_(std::filesystem::temp_directory_path() / ("leaprun_audio_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~AudioFiles() {
        std::error_code ec;
        // With an error_code a failed delete is reported in ec instead of being thrown out of the
        // destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    AudioFiles(const AudioFiles&) = delete;
    AudioFiles& operator=(const AudioFiles&) = delete;

    static std::vector<float> tone(double seconds, double hz = 440) {
        std::vector<float> s(static_cast<size_t>(std::lround(seconds * synth::kSampleRate)));
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * static_cast<float>(std::sin(6.283185307 * hz * i / synth::kSampleRate));
        return s;
    }
    std::string wav(const std::string& name, double seconds) const {
        const std::string path = (dir_ / name).string();
        synth::writeWav(path, tone(seconds), synth::kSampleRate);
        return path;
    }
    std::string ogg(const std::string& name, double seconds) const {
        const std::string path = (dir_ / name).string();
        synth::writeOggVorbis(path, tone(seconds), synth::kSampleRate, 0.3f);
        return path;
    }
    std::string raw(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        // Replaces an earlier file of the same name. The temporary stream closes at the end of
        // this statement, before the path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace leaprun::test
