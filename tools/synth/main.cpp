// leaprun_synth: writes every sound of the game's content into a folder.
//   leaprun_synth --out DIR [--ogg] [NAME...]
// With names, only those; --ogg writes Ogg Vorbis files beside the WAV ones.
#include <cstdio>
#include <string>
#include <vector>

#include "sound_file_writer.h"
#include "sound_library.h"
#include "synth.h"

int main(int argc, char** argv) {
    using namespace leaprun::synth;
    std::string outDir;
    bool ogg = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --out with no folder after it fails this test and ends up in the unknown flag
        // branch.
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--ogg") {
            ogg = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "leaprun_synth: unknown flag %s\n", arg.c_str());
            return 2;
        } else {
            names.push_back(arg);
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: leaprun_synth --out DIR [--ogg] [NAME...]\n");
        return 2;
    }
    if (names.empty()) names = soundNames();
    int failures = 0;
    for (const std::string& name : names) {
        const Sound sound = synthesize(name);
        // Empty samples are how synthesize() reports an unknown name. That stops the run at once,
        // and sounds written before it stay on disk.
        if (sound.samples.empty()) {
            std::fprintf(stderr, "leaprun_synth: no sound named %s\n", name.c_str());
            return 2;
        }
        std::string error = writeWav(outDir + "/" + name + ".wav", sound.samples, kSampleRate);
        // Skipped when the WAV failed, so that its error is kept and a sound counts as one failure
        // at most.
        if (error.empty() && ogg) error = writeOggVorbis(outDir + "/" + name + ".ogg", sound.samples, kSampleRate, 0.4f);
        if (!error.empty()) {
            std::fprintf(stderr, "leaprun_synth: %s\n", error.c_str());
            // Unlike an unknown name, a failed write does not stop the run: the remaining sounds
            // are still tried and the exit status becomes 1.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
