#pragma once
// Finds an input script that finishes a level, by playing the headless game in-process: presses of the
// jump and slide keys (and holds of the jetpack key) are placed one at a time before the moment the last
// attempt failed, all of them tried, the one that carries the character furthest is kept and the search
// goes on from there, backing up when it runs out of choices. Once a script finishes, presses it can do
// without are dropped, each remaining one is moved to the middle of the press times that still finish,
// and then each is moved frame by frame, the others where they are, to find that range again: its
// timing window. The same measure applies to a script written by hand (a level's recorded replay).
//
// Attempts that share their presses up to some frame play that far once: the process is then forked,
// one copy of the world's state for each attempt, which plays on from there with its own presses (a
// few at a time, on as many cores). The deterministic physics makes a copy play exactly as a fresh run
// of its whole script would; the script finally reported is checked by such a fresh run.
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/run_options.h"

namespace leaprun {

class App;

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
    uint64_t maxAttempts = 200000;   // the whole search gives up past this many runs
    double startSeconds = 0.5;       // when the tap that starts the level comes
    bool showProgress = false;       // a line on stderr for each press kept
    int jobs = 4;                    // attempts played at the same time
    double maxMinutes = 0;           // the search gives up past this much wall-clock time (0: no limit)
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
    double finishSeconds = 0;       // when the script reaches the goal, from the level's start
    std::vector<float> pressX;      // the character's x as each press goes down

    // The narrowest window in seconds; 0 without presses.
    double narrowestSeconds(double frameTime) const;
};

class LevelSolver {
public:
    explicit LevelSolver(SolverSettings settings);

    // Empty when the level could not be played at all (the message says why).
    std::optional<SolverReport> solve(std::string& error);

    // Windows of a script given (its presses in time order, as pressesOf reads them), not searched for.
    std::optional<SolverReport> measure(std::vector<Press> presses, std::string& error);
    // The presses of a script in the runner's --input format that holds only a start tap and key-downs
    // and key-ups of the jump, slide and jetpack keys; its start tap's time goes to `startSeconds`.
    static std::optional<std::vector<Press>> pressesOf(const std::string& text, double frameTime, double& startSeconds,
                                                       std::string& error);

    // One attempt with these presses (in time order), a fresh run from the level's load; `xByFrame`, if
    // given, gets the character's x after each frame (index 0: before the first).
    Outcome play(const std::vector<Press>& presses, std::vector<float>* xByFrame = nullptr);
    // Attempts that all have the same presses before frame `branch`: that much is played once and each
    // plays on from a copy of it. Outcomes in the order given.
    std::vector<Outcome> playBranches(const std::vector<std::vector<Press>>& variants, uint64_t branch);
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
    // The windows, then a fresh run of the script for the finish time and where each press is.
    bool measureInto(SolverReport& report);
    RunOptions runOptions() const;
    // In the parent: forks one copy for each variant, collects their outcomes and returns -1. In a
    // copy: returns the pipe its outcome goes back by, with its variant's presses to come.
    int forkBranches(App& app, const std::vector<std::vector<Press>>& variants, std::vector<Outcome>& results);
    bool outOfTime() const;

    SolverSettings settings_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    uint64_t attempts_ = 0;
    bool levelHasJetpack_ = false;
    std::string lastError_;
};

}  // namespace leaprun
