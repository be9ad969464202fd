#pragma once
// Finds an input script that finishes a level, by playing the headless game in-process: presses of the
// jump and slide keys (and holds of the jetpack key) are placed one at a time before the moment the last
// attempt failed, the first that carries the character further along is kept and the search goes on from
// there, backing up when it runs out of choices. Every attempt is a fresh run of the whole script from
// the level's load, which the deterministic physics makes exactly repeatable. Once a script finishes,
// presses it can do without are dropped, each remaining one is moved to the middle of the press times
// that still finish, and then each is moved frame by frame, the others where they are, to find that
// range again: its timing window.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace leaprun {

enum class PressAction { Jump, Slide, Jetpack };

struct Press {
    PressAction action = PressAction::Jump;
    uint64_t frame = 0;  // the key goes down as this frame (counted from 0) starts
    uint64_t hold = 3;   // frames until it comes up
};

struct SolverSettings {
    std::string contentDir;
    std::string scene;
    bool allStars = false;           // the goal is the finish with every star of the level taken
    double frameTime = 1.0 / 60.0;
    double maxSeconds = 180;         // an attempt longer than this has failed
    uint64_t maxAttempts = 20000;    // the whole search gives up past this many runs
    double startSeconds = 0.5;       // when the tap that starts the level comes
    bool showProgress = false;       // a line on stderr for each press kept
};

// How one attempt ended.
struct Outcome {
    bool finished = false;
    bool allStars = false;
    uint64_t endFrame = 0;  // the frame it ended on: the finish, a death, a stall or a missed star
    // How far the character got: its greatest x, plus how far it came back from there (a level may turn
    // it around). Lasting longer is not enough: bouncing between two walls lasts for ever.
    float progress = 0;
    std::string ending;     // "finish", "death", "stall", "missed star N", "time"
};

struct PressWindow {
    Press press;
    uint64_t earliest = 0, latest = 0;  // press frames that still reach the goal, others unchanged
};

struct SolverReport {
    bool solved = false;
    std::vector<Press> presses;        // only the required ones
    std::vector<PressWindow> windows;  // one per press, in order
    uint64_t attempts = 0;
    std::string failure;  // why not, when not solved

    // The narrowest window in seconds; 0 without presses.
    double narrowestSeconds(double frameTime) const;
};

class LevelSolver {
public:
    explicit LevelSolver(SolverSettings settings);

    // Empty when the level could not be played at all (the message says why).
    std::optional<SolverReport> solve(std::string& error);

    // One attempt with these presses (in time order).
    Outcome play(const std::vector<Press>& presses);
    // The script in the runner's --input format.
    std::string script(const std::vector<Press>& presses) const;
    bool reachesGoal(const Outcome& o) const { return settings_.allStars ? o.finished && o.allStars : o.finished; }

    uint64_t attempts() const { return attempts_; }
    const std::string& lastError() const { return lastError_; }

private:
    // `chain`: presses in a row kept for lasting longer without getting further.
    bool search(std::vector<Press>& presses, const Outcome& outcome, int depth, int chain);
    std::vector<Press> candidates(const std::vector<Press>& presses, uint64_t failFrame) const;
    std::vector<Press> dropUnneeded(std::vector<Press> presses);
    PressWindow window(const std::vector<Press>& presses, size_t index);

    SolverSettings settings_;
    uint64_t attempts_ = 0;
    bool levelHasJetpack_ = false;
    std::string lastError_;
};

}  // namespace leaprun
