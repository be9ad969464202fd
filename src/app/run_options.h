#pragma once
// The command line of `leaprun`: what to run, for how long, and what to write out. Parsing never
// exits or throws; a bad argument comes back as a message that names the flag.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/services.h"

namespace leaprun {

struct RunOptions {
    static constexpr double kDefaultFrameTime = 1.0 / 60;
    static constexpr double kMaxFrameTime = 1.0 / 3;  // the frame loop clamps longer frames anyway
    static constexpr double kDefaultSeconds = 5;      // a run that names no length
    static constexpr uint64_t kMaxFrames = 100'000'000;
    static constexpr int kMaxScreenSide = 16384;

    bool help = false;
    bool headless = false;
    bool check = false;      // check the content folder instead of running
    std::string contentDir;  // empty: the default content folder
    std::string scene;       // empty: stay on the start scene
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    double frameTime = kDefaultFrameTime;
    bool frameTimeGiven = false;  // --dt was given
    int screenWidth = 1280, screenHeight = 720;
    std::string inputFile, hostFile, prefsFile, logFile, dumpFile, traceFile;
    bool prefsInMemory = false;  // no flag: for tools that play many runs, each from a fresh store
    std::vector<std::string> watch;      // object paths the trace follows
    std::vector<std::string> overrides;  // "PATH:Type.field=VALUE"
    std::optional<LocalDate> date;       // --date: the local date the game reads
    std::string screenshotFile;
    std::string mapFile;  // the level map, drawn at the end of the run
    uint64_t screenshotFrame = 0;

    // The number of frames to run: --frames, or --seconds rounded up to whole frames, or the default.
    uint64_t frameCount() const;
    // A windowed run that plays fixed frames (for a set length, with scripted input) instead of real time.
    bool scriptedWindow() const { return frameTimeGiven || frames || seconds || !inputFile.empty(); }
};

// Parses the arguments after the program name. Returns nothing, with a message naming the flag, for
// an unknown flag, a missing or malformed value, or flags that do not fit together.
std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error);

// The text of --help.
std::string runUsage();

}  // namespace leaprun
