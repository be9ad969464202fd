#pragma once
// Every sound the game's content uses, by the name it is stored under (sounds/<name>.wav).
#include <string>
#include <vector>

namespace leaprun::synth {

struct Sound {
    std::string name;
    bool loops = false;          // made to repeat without a seam
    std::vector<float> samples;  // mono, kSampleRate, peak below 1
};

const std::vector<std::string>& soundNames();
// Empty samples for a name that is not in the library.
Sound synthesize(const std::string& name);

}  // namespace leaprun::synth
