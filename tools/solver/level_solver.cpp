#include "level_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "app/app.h"
#include "app/input_script.h"
#include "level/game_manager.h"
#include "objects/item_jetpack.h"
#include "objects/item_star.h"

namespace leaprun {

namespace {

// Search steps: a press is tried every kStep frames, up to kLookback before the failure it answers.
constexpr uint64_t kStep = 2;
constexpr double kLookbackSeconds = 1.5;
// A press must carry the character at least this much further to count as progress, or, for a few
// presses in a row (a chain of wall jumps gains little ground until its last), keep it alive this much
// longer.
constexpr float kGainUnits = 0.5f;
constexpr double kGainSeconds = 0.25;
constexpr int kChainLength = 3;
// Candidates that get this close to as far as each other count as equally far.
constexpr float kReachUnit = 2;
// Not moving this long while playing is a stall (held by a wall or a ceiling).
constexpr double kStallSeconds = 2;
constexpr float kStallDistance = 0.25f;
// A star this far behind the character is missed.
constexpr float kMissedStarDistance = 2;
// The tries of each search point that lead deeper; past these it backs up.
constexpr int kBranches = 4;
constexpr int kMaxDepth = 80;
// A window is looked for this far each way.
constexpr double kWindowReachSeconds = 2;

const char* keyOf(PressAction a) {
    switch (a) {
        case PressAction::Jump: return "Space";
        case PressAction::Slide: return "S";
        case PressAction::Jetpack: return "J";
    }
    return "Space";
}

// Times are written rounded down to a tenth of a millisecond: the script feeds an event in the first
// frame starting at or after it, so the press lands on its own frame.
std::string seconds(uint64_t frame, double frameTime) {
    const double t = std::floor(static_cast<double>(frame) * frameTime * 1e4 + 1e-6) / 1e4;
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", t);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

double SolverReport::narrowestSeconds(double frameTime) const {
    if (windows.empty()) return 0;
    uint64_t narrowest = UINT64_MAX;
    for (const PressWindow& w : windows) narrowest = std::min(narrowest, w.latest - w.earliest + 1);
    return static_cast<double>(narrowest) * frameTime;
}

LevelSolver::LevelSolver(SolverSettings settings) : settings_(std::move(settings)) {}

std::string LevelSolver::script(const std::vector<Press>& presses) const {
    const double dt = settings_.frameTime;
    std::string text = seconds(static_cast<uint64_t>(std::llround(settings_.startSeconds / dt)), dt) + " tap 640 400\n";
    for (const Press& p : presses) {
        text += seconds(p.frame, dt) + " key-down " + keyOf(p.action) + "\n";
        text += seconds(p.frame + p.hold, dt) + " key-up " + keyOf(p.action) + "\n";
    }
    return text;
}

RunOptions LevelSolver::runOptions() const {
    RunOptions options;
    options.headless = true;
    options.contentDir = settings_.contentDir;
    options.scene = settings_.scene;
    options.frameTime = settings_.frameTime;
    options.frameTimeGiven = true;
    options.frames = static_cast<uint64_t>(std::ceil(settings_.maxSeconds / settings_.frameTime));
    options.prefsInMemory = true;
    options.logFile = "/dev/null";
    return options;
}

namespace {

Outcome failedRun(const char* why) {
    Outcome o;
    o.ending = why;
    return o;
}

// Watches one attempt frame by frame: how far the character has got, and whether the attempt is over.
class Referee {
public:
    Referee(const SolverSettings& settings, uint64_t frames, bool& levelHasJetpack)
        : settings_(settings), levelHasJetpack_(levelHasJetpack) {
        outcome.ending = "time";
        outcome.endFrame = frames;
    }

    // False once the attempt has ended (outcome says how).
    bool afterFrame(World& world, uint64_t frame) {
        if (frame == 1) {
            for (ItemStar* s : world.findObjectsOfType<ItemStar>()) stars_.push_back(s->ID);
            levelHasJetpack_ = levelHasJetpack_ || world.findObjectOfType<ItemJetpack>() != nullptr;
        }
        GameObject* player = world.findWithTag("Player");
        if (xByFrame) xByFrame->push_back(player ? player->position().x : 0.0f);
        GameManager* game = GameManager::Instance.get();
        if (!game) return true;
        // Stars still in the level, by ID: a taken one is gone or inactive.
        std::map<int, float> left;
        for (ItemStar* s : world.findObjectsOfType<ItemStar>()) left[s->ID] = s->position().x;
        if (game->gameState == GameState::Finish) {
            outcome.finished = true;
            outcome.allStars = left.empty() && !stars_.empty();
            return end("finish", frame);
        }
        if (game->gameState == GameState::GameOver) return end("death", frame);
        if (game->gameState != GameState::Playing || !player) return true;
        const Vec3 at = player->position();
        if (at.x > maxX_) maxX_ = minSinceMax_ = at.x;
        minSinceMax_ = std::min(minSinceMax_, at.x);
        outcome.progress = maxX_ + (maxX_ - minSinceMax_);
        if (movedFrame_ == 0 || (at - anchor_).length() > kStallDistance) anchor_ = at, movedFrame_ = frame;
        if (frame - movedFrame_ > static_cast<uint64_t>(kStallSeconds / settings_.frameTime)) return end("stall", movedFrame_);
        if (settings_.allStars)
            for (const auto& [id, x] : left)
                if (x < at.x - kMissedStarDistance) return end(("missed star " + std::to_string(id)).c_str(), frame);
        return true;
    }

    Outcome outcome;
    std::vector<float>* xByFrame = nullptr;

private:
    bool end(const char* why, uint64_t frame) {
        outcome.ending = why;
        outcome.endFrame = frame;
        return false;
    }

    const SolverSettings& settings_;
    bool& levelHasJetpack_;
    std::vector<int> stars_;
    Vec3 anchor_;
    uint64_t movedFrame_ = 0;
    float maxX_ = -INFINITY, minSinceMax_ = INFINITY;
};

// An outcome as it crosses the pipe from a forked copy.
struct SentOutcome {
    bool finished = false, allStars = false;
    uint64_t endFrame = 0;
    float progress = 0;
    char ending[40] = {};
};

[[noreturn]] void sendAndExit(int fd, const Outcome& o) {
    SentOutcome sent{o.finished, o.allStars, o.endFrame, o.progress, {}};
    std::snprintf(sent.ending, sizeof sent.ending, "%s", o.ending.c_str());
    // Smaller than the pipe's buffer: one write, never blocked.
    const bool written = write(fd, &sent, sizeof sent) == static_cast<ssize_t>(sizeof sent);
    // No destructors or exit handlers: they belong to the parent's copy of everything.
    _exit(written ? 0 : 1);
}

Outcome received(int fd) {
    SentOutcome sent;
    if (read(fd, &sent, sizeof sent) != static_cast<ssize_t>(sizeof sent)) return failedRun("crash");
    sent.ending[sizeof sent.ending - 1] = 0;
    Outcome o;
    o.finished = sent.finished;
    o.allStars = sent.allStars;
    o.endFrame = sent.endFrame;
    o.progress = sent.progress;
    o.ending = sent.ending;
    return o;
}

}  // namespace

Outcome LevelSolver::play(const std::vector<Press>& presses, std::vector<float>* xByFrame) {
    ++attempts_;
    const RunOptions options = runOptions();
    std::string error;
    std::optional<InputScript> input = InputScript::parse(script(presses), "solver", settings_.frameTime, error);
    if (!input) {
        lastError_ = error;
        return failedRun("error");
    }
    Referee referee(settings_, *options.frames, levelHasJetpack_);
    if (xByFrame) xByFrame->assign(1, 0.0f);
    referee.xByFrame = xByFrame;
    App app(options);
    app.useInput(std::move(*input));
    app.watchFrames([&](World& world, uint64_t frame) { return referee.afterFrame(world, frame); });
    if (int status = app.runHeadless(); status != kExitRan) {
        lastError_ = "the level does not play (exit status " + std::to_string(status) + ")";
        return failedRun("error");
    }
    return referee.outcome;
}

std::vector<Outcome> LevelSolver::playBranches(const std::vector<std::vector<Press>>& variants, uint64_t branch) {
    std::vector<Outcome> results(variants.size());
    if (variants.empty()) return results;
    attempts_ += variants.size();
    branch = std::max<uint64_t>(branch, 1);
    std::vector<Press> shared;
    for (const Press& p : variants[0])
        if (p.frame < branch) shared.push_back(p);
    const RunOptions options = runOptions();
    std::string error;
    std::optional<InputScript> input = InputScript::parse(script(shared), "solver", settings_.frameTime, error);
    if (!input) {
        lastError_ = error;
        std::fill(results.begin(), results.end(), failedRun("error"));
        return results;
    }
    Referee referee(settings_, *options.frames, levelHasJetpack_);
    App app(options);
    app.useInput(std::move(*input));
    int reportTo = -1;  // in a copy: where its outcome goes
    bool branched = false;
    app.watchFrames([&](World& world, uint64_t frame) {
        const bool goOn = referee.afterFrame(world, frame);
        if (reportTo >= 0) {
            if (!goOn) sendAndExit(reportTo, referee.outcome);
            return true;
        }
        if (!goOn || frame < branch) return goOn;
        branched = true;
        reportTo = forkBranches(app, variants, results);
        return reportTo >= 0;
    });
    const int status = app.runHeadless();
    if (reportTo >= 0) sendAndExit(reportTo, status == kExitRan ? referee.outcome : failedRun("error"));
    if (status != kExitRan) {
        lastError_ = "the level does not play (exit status " + std::to_string(status) + ")";
        std::fill(results.begin(), results.end(), failedRun("error"));
    } else if (!branched) {
        // Over before the presses part: every variant ends the same way.
        std::fill(results.begin(), results.end(), referee.outcome);
    }
    return results;
}

int LevelSolver::forkBranches(App& app, const std::vector<std::vector<Press>>& variants, std::vector<Outcome>& results) {
    struct Running {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::deque<Running> running;
    auto collect = [&] {
        const Running r = running.front();
        running.pop_front();
        int status = 0;
        waitpid(r.pid, &status, 0);
        results[r.index] = received(r.fd);
        close(r.fd);
    };
    const size_t jobs = static_cast<size_t>(std::max(1, settings_.jobs));
    for (size_t i = 0; i < variants.size(); ++i) {
        while (running.size() >= jobs) collect();
        std::string error;
        std::optional<InputScript> next = InputScript::parse(script(variants[i]), "solver", settings_.frameTime, error);
        int fds[2];
        if (!next || pipe(fds) != 0) {
            results[i] = failedRun("error");
            lastError_ = next ? "cannot make a pipe" : error;
            continue;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (const Running& r : running) close(r.fd);
            app.input()->continueWith(*next);
            return fds[1];
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            results[i] = failedRun("error");
            lastError_ = "cannot fork";
            continue;
        }
        running.push_back({pid, fds[0], i});
    }
    while (!running.empty()) collect();
    return -1;
}

bool LevelSolver::outOfTime() const {
    if (settings_.maxMinutes <= 0) return false;
    return std::chrono::steady_clock::now() - started_ > std::chrono::duration<double>(settings_.maxMinutes * 60);
}

std::vector<Press> LevelSolver::candidates(const std::vector<Press>& presses, uint64_t failFrame) const {
    const double dt = settings_.frameTime;
    // After the start tap, and after the last press has come up.
    uint64_t first = static_cast<uint64_t>(std::llround(settings_.startSeconds / dt)) + 1;
    if (!presses.empty()) first = std::max(first, presses.back().frame + presses.back().hold + 1);
    const auto lookback = static_cast<uint64_t>(kLookbackSeconds / dt);
    const uint64_t last = failFrame > 0 ? failFrame - 1 : 0;
    const uint64_t from = last > lookback ? std::max(first, last - lookback) : first;
    std::vector<Press> out;
    // Latest first: a press just before the failure is the smallest change to what already worked.
    for (uint64_t f = last; f >= from && f <= last; f -= std::min<uint64_t>(kStep, f - from + 1)) {
        out.push_back({PressAction::Jump, f, 3});
        out.push_back({PressAction::Slide, f, 3});
        if (levelHasJetpack_)
            for (double hold : {0.5, 1.0, 2.0, 4.0})
                out.push_back({PressAction::Jetpack, f, static_cast<uint64_t>(std::llround(hold / dt))});
        if (f == from) break;
    }
    return out;
}

bool LevelSolver::search(std::vector<Press>& presses, const Outcome& outcome, int depth, int chain) {
    if (reachesGoal(outcome)) return true;
    if (depth > kMaxDepth || attempts_ >= settings_.maxAttempts || outOfTime() || outcome.ending == "error") return false;
    const std::vector<Press> options = candidates(presses, outcome.endFrame);
    if (options.empty()) return false;
    std::vector<std::vector<Press>> variants;
    uint64_t branch = UINT64_MAX;
    for (const Press& candidate : options) {
        variants.push_back(presses);
        variants.back().push_back(candidate);
        branch = std::min(branch, candidate.frame);
    }
    const std::vector<Outcome> tried = playBranches(variants, branch);

    struct Choice {
        size_t index;
        bool further;
        int margin = 0;  // neighbouring press times, each way, that also get further
    };
    std::vector<Choice> choices;
    std::vector<bool> helps(tried.size());
    for (size_t i = 0; i < tried.size(); ++i) {
        if (tried[i].ending == "error") return false;
        const bool further = reachesGoal(tried[i]) || tried[i].progress > outcome.progress + kGainUnits;
        const bool longer = static_cast<double>(tried[i].endFrame) * settings_.frameTime >
                            static_cast<double>(outcome.endFrame) * settings_.frameTime + kGainSeconds;
        helps[i] = further;
        if (further || (longer && chain < kChainLength)) choices.push_back({i, further});
    }
    // Candidates of one kind of press follow each other a step apart, latest first.
    for (Choice& c : choices) {
        const Press& p = options[c.index];
        auto run = [&](int direction) {
            int n = 0;
            for (size_t j = c.index;;) {
                size_t k = j;
                do k = direction > 0 ? k + 1 : k - 1;
                while (k < options.size() && (options[k].action != p.action || options[k].hold != p.hold));
                if (k >= options.size() || !helps[k]) return n;
                ++n, j = k;
            }
        };
        c.margin = std::min(run(-1), run(+1));
    }
    // Furthest first, by whole units, so that of the presses that clear the same obstacle the one with
    // the most room either side is kept rather than one that only just makes it (a jump that lands by
    // grabbing the far edge, say, whose delay every later press would then be fitted to).
    auto reach = [&](const Outcome& o) { return std::floor(o.progress / kReachUnit); };
    std::stable_sort(choices.begin(), choices.end(), [&](const Choice& a, const Choice& b) {
        const Outcome &x = tried[a.index], &y = tried[b.index];
        if (reachesGoal(x) != reachesGoal(y)) return reachesGoal(x);
        if (a.further != b.further) return a.further;
        if (reach(x) != reach(y)) return reach(x) > reach(y);
        if (a.margin != b.margin) return a.margin > b.margin;
        if (x.progress != y.progress) return x.progress > y.progress;
        return x.endFrame > y.endFrame;
    });
    int branches = 0;
    for (const Choice& c : choices) {
        const Outcome& o = tried[c.index];
        if (settings_.showProgress)
            std::fprintf(stderr, "%zu presses: %.1f units in %.2f s (%s), %llu attempts\n", variants[c.index].size(),
                         static_cast<double>(o.progress), static_cast<double>(o.endFrame) * settings_.frameTime,
                         o.ending.c_str(), static_cast<unsigned long long>(attempts_));
        if (search(variants[c.index], o, depth + 1, c.further ? 0 : chain + 1)) {
            presses = std::move(variants[c.index]);
            return true;
        }
        if (++branches >= kBranches || attempts_ >= settings_.maxAttempts || outOfTime()) return false;
    }
    return false;
}

std::vector<Press> LevelSolver::dropUnneeded(std::vector<Press> presses) {
    if (presses.empty()) return presses;
    // Each left out alone, all at once; only those the script can do without alone are tried again in turn.
    std::vector<std::vector<Press>> without;
    for (size_t i = 0; i < presses.size(); ++i) {
        without.push_back(presses);
        without.back().erase(without.back().begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::vector<Outcome> alone = playBranches(without, presses.front().frame);
    for (size_t i = presses.size(); i-- > 0;) {
        if (!reachesGoal(alone[i])) continue;
        std::vector<Press> fewer = presses;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
        if (reachesGoal(play(fewer))) presses = std::move(fewer);
    }
    return presses;
}

PressWindow LevelSolver::window(const std::vector<Press>& presses, size_t index) {
    const double dt = settings_.frameTime;
    const Press& p = presses[index];
    const auto reach = static_cast<uint64_t>(kWindowReachSeconds / dt);
    uint64_t low = static_cast<uint64_t>(std::llround(settings_.startSeconds / dt)) + 1;
    if (index > 0) low = std::max(low, presses[index - 1].frame + presses[index - 1].hold + 1);
    low = std::max(low, p.frame > reach ? p.frame - reach : 0);
    uint64_t high = p.frame + reach;
    if (index + 1 < presses.size()) high = std::min(high, presses[index + 1].frame - p.hold - 1);

    PressWindow w{p, p.frame, p.frame};
    // Outward from the press a few frames at a time, up to the first that fails.
    const uint64_t batch = static_cast<uint64_t>(std::max(4, settings_.jobs));
    for (bool earlier : {true, false}) {
        for (bool open = true; open;) {
            std::vector<uint64_t> frames;
            for (uint64_t edge = earlier ? w.earliest : w.latest; frames.size() < batch;) {
                if (earlier ? edge <= low : edge >= high) break;
                edge = earlier ? edge - 1 : edge + 1;
                frames.push_back(edge);
            }
            if (frames.empty()) break;
            std::vector<std::vector<Press>> moved(frames.size(), presses);
            for (size_t k = 0; k < frames.size(); ++k) moved[k][index].frame = frames[k];
            const std::vector<Outcome> tried = playBranches(moved, std::min(frames.back(), frames.front()));
            for (size_t k = 0; k < frames.size() && open; ++k) {
                open = reachesGoal(tried[k]);
                if (open) (earlier ? w.earliest : w.latest) = frames[k];
            }
        }
    }
    return w;
}

std::optional<SolverReport> LevelSolver::solve(std::string& error) {
    SolverReport report;
    std::vector<Press> presses;
    const Outcome start = play(presses);
    if (start.ending == "error") {
        error = lastError_;
        return std::nullopt;
    }
    if (!search(presses, start, 0, 0)) {
        report.failure = attempts_ >= settings_.maxAttempts ? "no script found in " + std::to_string(attempts_) + " attempts"
                         : outOfTime() ? "no script found in " + std::to_string(attempts_) + " attempts within the time allowed"
                                       : "no script found: every choice of presses was tried";
        report.attempts = attempts_;
        return report;
    }
    report.presses = dropUnneeded(std::move(presses));
    // A press found just before a failure sits at the edge of its window, which leaves the others
    // little room: each is moved to the middle of its window first, then all are measured again.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < report.presses.size(); ++i) {
            const PressWindow w = window(report.presses, i);
            report.presses[i].frame = (w.earliest + w.latest) / 2;
        }
    measureInto(report);
    return report;
}

std::optional<SolverReport> LevelSolver::measure(std::vector<Press> presses, std::string& error) {
    SolverReport report;
    report.presses = std::move(presses);
    const Outcome whole = play(report.presses);
    if (whole.ending == "error") {
        error = lastError_;
        return std::nullopt;
    }
    if (!reachesGoal(whole)) {
        report.failure = "the script does not reach the goal (" + whole.ending + ")";
        report.attempts = attempts_;
        return report;
    }
    measureInto(report);
    return report;
}

bool LevelSolver::measureInto(SolverReport& report) {
    report.windows.clear();
    for (size_t i = 0; i < report.presses.size(); ++i) report.windows.push_back(window(report.presses, i));
    std::vector<float> xByFrame;
    const Outcome fresh = play(report.presses, &xByFrame);
    report.attempts = attempts_;
    report.solved = reachesGoal(fresh);
    if (!report.solved) {
        report.failure = "the script does not reach the goal when played from the start (" + fresh.ending + ")";
        return false;
    }
    report.finishSeconds = static_cast<double>(fresh.endFrame) * settings_.frameTime;
    report.pressX.clear();
    for (const Press& p : report.presses)
        report.pressX.push_back(p.frame < xByFrame.size() ? xByFrame[p.frame] : xByFrame.back());
    return true;
}

std::optional<std::vector<Press>> LevelSolver::pressesOf(const std::string& text, double frameTime, double& startSeconds,
                                                         std::string& error) {
    std::vector<Press> presses;
    std::map<std::string, size_t> down;  // key -> the press it holds
    bool started = false;
    std::istringstream lines(text);
    std::string line;
    // The frame a script's event is fed on: the first that starts at or after its time.
    auto frameOf = [&](double t) { return static_cast<uint64_t>(std::ceil(t / frameTime - 1e-6)); };
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream fields(line);
        double t = 0;
        std::string event, key;
        if (!(fields >> t)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t\r")] == '#') continue;
            error = "line " + std::to_string(number) + ": not an event";
            return std::nullopt;
        }
        fields >> event >> key;
        if (event == "tap" && !started && presses.empty()) {
            startSeconds = t;
            started = true;
            continue;
        }
        const std::map<std::string, PressAction> keys{{"Space", PressAction::Jump}, {"S", PressAction::Slide},
                                                      {"J", PressAction::Jetpack}};
        if ((event != "key-down" && event != "key-up") || !keys.count(key)) {
            error = "line " + std::to_string(number) + ": only a start tap and the jump, slide and jetpack keys are played";
            return std::nullopt;
        }
        if (event == "key-down") {
            if (down.count(key)) continue;
            down[key] = presses.size();
            presses.push_back({keys.at(key), frameOf(t), 0});
        } else if (auto it = down.find(key); it != down.end()) {
            Press& p = presses[it->second];
            p.hold = std::max<uint64_t>(1, frameOf(t) - std::min(frameOf(t), p.frame));
            down.erase(it);
        }
    }
    if (!down.empty()) {
        error = "a key goes down and never comes up";
        return std::nullopt;
    }
    return presses;
}

}  // namespace leaprun
