#include "level_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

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

Outcome LevelSolver::play(const std::vector<Press>& presses) {
    ++attempts_;
    const double dt = settings_.frameTime;
    RunOptions options;
    options.headless = true;
    options.contentDir = settings_.contentDir;
    options.scene = settings_.scene;
    options.frameTime = dt;
    options.frameTimeGiven = true;
    options.frames = static_cast<uint64_t>(std::ceil(settings_.maxSeconds / dt));
    options.prefsInMemory = true;
    options.logFile = "/dev/null";

    Outcome outcome;
    outcome.ending = "time";
    outcome.endFrame = *options.frames;
    std::string error;
    std::optional<InputScript> input = InputScript::parse(script(presses), "solver", dt, error);
    if (!input) {
        lastError_ = error;
        outcome.ending = "error";
        return outcome;
    }

    struct Star {
        int id;
        float x;
    };
    std::vector<Star> stars;
    Vec3 anchor;
    uint64_t movedFrame = 0;
    float maxX = -INFINITY, minSinceMax = INFINITY;
    const auto stallFrames = static_cast<uint64_t>(kStallSeconds / dt);

    App app(options);
    app.useInput(std::move(*input));
    app.watchFrames([&](World& world, uint64_t frame) {
        if (frame == 1) {
            for (ItemStar* s : world.findObjectsOfType<ItemStar>()) stars.push_back({s->ID, s->position().x});
            levelHasJetpack_ = levelHasJetpack_ || world.findObjectOfType<ItemJetpack>() != nullptr;
        }
        GameManager* game = GameManager::Instance.get();
        if (!game) return true;
        auto end = [&](const char* why, uint64_t at) {
            outcome.ending = why;
            outcome.endFrame = at;
            return false;
        };
        // Stars still in the level, by ID: a taken one is gone or inactive.
        std::map<int, float> left;
        for (ItemStar* s : world.findObjectsOfType<ItemStar>()) left[s->ID] = s->position().x;
        if (game->gameState == GameState::Finish) {
            outcome.finished = true;
            outcome.allStars = left.empty() && !stars.empty();
            return end("finish", frame);
        }
        if (game->gameState == GameState::GameOver) return end("death", frame);
        if (game->gameState != GameState::Playing) return true;
        GameObject* player = world.findWithTag("Player");
        if (!player) return true;
        const Vec3 at = player->position();
        if (at.x > maxX) maxX = minSinceMax = at.x;
        minSinceMax = std::min(minSinceMax, at.x);
        outcome.progress = maxX + (maxX - minSinceMax);
        if (movedFrame == 0 || (at - anchor).length() > kStallDistance) anchor = at, movedFrame = frame;
        if (frame - movedFrame > stallFrames) return end("stall", movedFrame);
        if (settings_.allStars)
            for (const auto& [id, x] : left)
                if (x < at.x - kMissedStarDistance) {
                    outcome.ending = "missed star " + std::to_string(id);
                    outcome.endFrame = frame;
                    return false;
                }
        return true;
    });
    if (int status = app.runHeadless(); status != kExitRan) {
        lastError_ = "the level does not play (exit status " + std::to_string(status) + ")";
        outcome = Outcome{};
        outcome.ending = "error";
    }
    return outcome;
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
    if (depth > kMaxDepth || attempts_ >= settings_.maxAttempts || outcome.ending == "error") return false;
    int branches = 0;
    for (const Press& candidate : candidates(presses, outcome.endFrame)) {
        if (attempts_ >= settings_.maxAttempts) return false;
        std::vector<Press> next = presses;
        next.push_back(candidate);
        const Outcome tried = play(next);
        if (tried.ending == "error") return false;
        const bool further = reachesGoal(tried) || tried.progress > outcome.progress + kGainUnits;
        const bool longer = static_cast<double>(tried.endFrame) * settings_.frameTime >
                            static_cast<double>(outcome.endFrame) * settings_.frameTime + kGainSeconds;
        if (!further && !(longer && chain < kChainLength)) continue;
        if (settings_.showProgress)
            std::fprintf(stderr, "%zu presses: %.1f units in %.2f s (%s), %llu attempts\n", next.size(),
                         static_cast<double>(tried.progress), static_cast<double>(tried.endFrame) * settings_.frameTime,
                         tried.ending.c_str(), static_cast<unsigned long long>(attempts_));
        if (search(next, tried, depth + 1, further ? 0 : chain + 1)) {
            presses = std::move(next);
            return true;
        }
        if (++branches >= kBranches) return false;
    }
    return false;
}

std::vector<Press> LevelSolver::dropUnneeded(std::vector<Press> presses) {
    for (size_t i = presses.size(); i-- > 0;) {
        std::vector<Press> without = presses;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        if (reachesGoal(play(without))) presses = std::move(without);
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

    auto finishesAt = [&](uint64_t frame) {
        std::vector<Press> moved = presses;
        moved[index].frame = frame;
        return reachesGoal(play(moved));
    };
    PressWindow w{p, p.frame, p.frame};
    while (w.earliest > low && finishesAt(w.earliest - 1)) --w.earliest;
    while (w.latest < high && finishesAt(w.latest + 1)) ++w.latest;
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
        report.failure = attempts_ >= settings_.maxAttempts
                             ? "no script found in " + std::to_string(attempts_) + " attempts"
                             : "no script found: every choice of presses was tried";
        report.attempts = attempts_;
        return report;
    }
    report.solved = true;
    report.presses = dropUnneeded(std::move(presses));
    // A press found just before a failure sits at the edge of its window, which leaves the others
    // little room: each is moved to the middle of its window first, then all are measured again.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < report.presses.size(); ++i) {
            const PressWindow w = window(report.presses, i);
            report.presses[i].frame = (w.earliest + w.latest) / 2;
        }
    for (size_t i = 0; i < report.presses.size(); ++i) report.windows.push_back(window(report.presses, i));
    report.attempts = attempts_;
    return report;
}

}  // namespace leaprun
