#pragma once
// A chart of the levels' difficulty as an SVG picture: for each level, in order, a bar of its
// narrowest timing window (seconds, left scale) and a dot of the number of inputs it needs (right
// scale), so a curve of narrowing windows and growing input counts reads at a glance. A level measured
// on its recorded replay rather than on a script the solver found has a lighter bar.
#include <string>
#include <vector>

namespace leaprun {

struct LevelDifficulty {
    std::string level;
    bool solved = false;
    int inputs = 0;
    double narrowestSeconds = 0;
    bool fromReplay = false;  // the windows of its recorded replay: the solver found no script in time
};

std::string difficultyChartSvg(const std::vector<LevelDifficulty>& levels);

}  // namespace leaprun
