// leaprun_solver: finds an input script that finishes a level and reports how hard the level is.
//   leaprun_solver --scene NAME [--content DIR] [--stars] [--out FILE] [--report FILE.json]
//   leaprun_solver --scene NAME --measure SCRIPT [--report FILE.json]   (the windows of a script given)
//   leaprun_solver --chart FILE.svg REPORT.json...   (the levels' difficulty, and a table on stdout)
// Exit status: 0 a script was found, 1 none was, 2 bad arguments, 3 the level does not play.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "difficulty_chart.h"
#include "level_solver.h"
#include "platform/core/text_file.h"

namespace {

using leaprun::PressAction;

// The words go into both the printout and the report, from which chart() copies them unchanged.
// The return after the switch covers a value outside the enumerators.
const char* actionName(PressAction a) {
    switch (a) {
        case PressAction::Jump: return "jump";
        case PressAction::Slide: return "slide";
        case PressAction::Jetpack: return "jetpack";
    }
    return "jump";
}

// An empty problem means help was asked for: the text goes to stdout and the status is 0.
// Otherwise the problem and the text go to stderr and the status is 2, which callers pass straight
// on as the exit status.
int usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "leaprun_solver: %s\n", problem.c_str());
    std::fprintf(problem.empty() ? stdout : stderr,
                 "usage: leaprun_solver --scene NAME [--content DIR] [--stars] [--out FILE] [--report FILE.json] [--quiet]\n"
                 "  --scene NAME        the level to play\n"
                 "  --content DIR       the content folder (default: the game's)\n"
                 "  --stars             the goal is the finish with all three stars\n"
                 "  --out FILE          write the script found, in the runner's --input format\n"
                 "  --report FILE.json  write the difficulty: inputs, their timing windows, the narrowest\n"
                 "  --seconds S         an attempt longer than this fails (default 180)\n"
                 "  --attempts N        give up after N runs of the level (default 200000)\n"
                 "  --quiet             no progress lines on stderr\n"
                 "  --jobs N            attempts played at the same time (default 4)\n"
                 "  --minutes M         give up the search after M minutes (default: no limit)\n"
                 "  --measure SCRIPT    no search: the timing windows of this script (a start tap, then the\n"
                 "                      jump, slide and jetpack keys going down and up)\n"
                 "       leaprun_solver --chart FILE.svg REPORT.json...\n"
                 "  draws the reports' narrowest windows and inputs by level, in the order given, and prints\n"
                 "  them as a table\n");
    return problem.empty() ? 0 : 2;
}

// Reads solver reports and draws them; prints the same figures as Markdown: a row per level, then every
// press's window level by level.
int chart(const std::vector<std::string>& args) {
    // args[0] is the SVG to write and the rest are reports, so fewer than two leaves nothing to
    // draw.
    if (args.size() < 2) return usage("--chart: expected FILE.svg and at least one report");
    std::vector<leaprun::LevelDifficulty> levels;
    std::string rows, details;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string error;
        std::optional<std::string> text = leaprun::readTextFile(args[i], 1 << 20, error);
        // A report that cannot be used ends the run here or just below, before a table or an SVG
        // has been written, because both are produced after the loop.
        if (!text) return usage("--chart: " + error);
        // With exceptions switched off, malformed JSON gives a discarded value. That is not an
        // object, so the next check turns it away along with other kinds of JSON.
        const nlohmann::json report = nlohmann::json::parse(*text, nullptr, false);
        if (!report.is_object() || !report.contains("scene") || !report["scene"].is_string())
            return usage("--chart: " + args[i] + " is not a solver report");
        leaprun::LevelDifficulty l;
        l.level = report["scene"];
        // The defaults matter for unsolved levels: main() writes inputs, narrowestSeconds and
        // presses only when a script reached the goal.
        l.solved = report.value("solved", false);
        l.inputs = report.value("inputs", 0);
        l.narrowestSeconds = report.value("narrowestSeconds", 0.0);
        // Only the key's presence counts. main() adds it for --measure runs and leaves it out
        // after a search.
        l.fromReplay = report.contains("measured");
        // Added before the unsolved case is split off, so that the chart gets those levels too.
        levels.push_back(l);
        const std::string by = l.fromReplay ? "its recorded replay" : "a script the solver found";
        char row[512];
        if (!l.solved) {
            // The empty cells keep this row at the six columns of the table's heading.
            std::snprintf(row, sizeof row, "| %s | unsolved: %s | | | | |\n", l.level.c_str(),
                          report.value("failure", std::string("no script")).c_str());
            rows += row;
            continue;
        }
        std::string where, windows;
        for (const nlohmann::json& p : report.value("presses", nlohmann::json::array())) {
            char one[96];
            // The separator goes in front of each entry but the first, so the joined list has none
            // at its end.
            std::snprintf(one, sizeof one, "%s%s %.2f s (x %.1f): %.3f", windows.empty() ? "" : "; ",
                          p.value("action", std::string("?")).c_str(), p.value("seconds", 0.0), p.value("x", 0.0),
                          p.value("windowSeconds", 0.0));
            windows += one;
            // Finds the press that sets the narrowest window. The two figures were computed
            // separately, hence a tolerance instead of equality. Once `where` is filled the test
            // stops matching, so the earliest press wins a tie. The buffer can be reused because
            // its text is already in `windows`.
            if (where.empty() && std::abs(p.value("windowSeconds", 0.0) - l.narrowestSeconds) < 1e-9) {
                std::snprintf(one, sizeof one, "%s at %.2f s, x %.1f", p.value("action", std::string("?")).c_str(),
                              p.value("seconds", 0.0), p.value("x", 0.0));
                where = one;
            }
        }
        std::snprintf(row, sizeof row, "| %s | %s | %d | %.3f | %s | %.1f |\n", l.level.c_str(), by.c_str(), l.inputs,
                      l.narrowestSeconds, where.c_str(), report.value("finishSeconds", 0.0));
        rows += row;
        details += "- " + l.level + ": " + windows + "\n";
    }
    // The table is printed before the SVG is opened, so it still appears when the drawing cannot
    // be written.
    std::printf("| Level | Measured on | Inputs | Narrowest window (s) | Where | Length (s) |\n|---|---|---|---|---|---|\n%s",
                rows.c_str());
    if (!details.empty())
        std::printf("\nEvery input's window (action, press time, the character's x, window in seconds):\n\n%s", details.c_str());
    std::ofstream svg(args[0], std::ios::trunc);
    svg << leaprun::difficultyChartSvg(levels);
    // Nothing checks the open itself: a stream that failed to open stays failed through the
    // output, and this one test catches that as well as a failed write.
    if (!svg.flush()) return usage("--chart: cannot write " + args[0]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    leaprun::SolverSettings settings;
    settings.showProgress = true;
    std::string outFile, reportFile, measureFile;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Charting is a separate mode, recognised only as the first argument; everything after it is
    // taken as a file name, not as a flag.
    if (!args.empty() && args[0] == "--chart") return chart({args.begin() + 1, args.end()});
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") return usage("");
        if (flag == "--stars") {
            settings.allStars = true;
            continue;
        }
        if (flag == "--quiet") {
            settings.showProgress = false;
            continue;
        }
        // The flags without a value were handled above, so whatever gets this far must be followed
        // by one.
        if (i + 1 >= args.size()) return usage(flag + ": missing value");
        // Moving i on here keeps the loop from reading the value as a flag, even if it starts with
        // a dash.
        const std::string& value = args[++i];
        // The number parsers leave this at the first character they did not read. Anything but the
        // terminator there means trailing text, so "4x" is refused although it begins with a valid
        // 4. An empty value parses as 0 and falls to the range checks.
        char* end = nullptr;
        if (flag == "--scene") settings.scene = value;
        else if (flag == "--content") settings.contentDir = value;
        else if (flag == "--out") outFile = value;
        else if (flag == "--report") reportFile = value;
        else if (flag == "--measure") measureFile = value;
        else if (flag == "--jobs") {
            const long jobs = std::strtol(value.c_str(), &end, 10);
            if (*end || jobs < 1 || jobs > 256) return usage("--jobs: expected 1 to 256");
            settings.jobs = static_cast<int>(jobs);
        } else if (flag == "--minutes") {
            settings.maxMinutes = std::strtod(value.c_str(), &end);
            // Written as a negated comparison so that NaN, which strtod accepts and which compares
            // false with everything, is refused too.
            if (*end || !(settings.maxMinutes > 0)) return usage("--minutes: expected a number above 0");
        }
        else if (flag == "--seconds") {
            settings.maxSeconds = std::strtod(value.c_str(), &end);
            // Both ends are excluded, and the upper one also keeps out infinity.
            if (*end || !(settings.maxSeconds > 0 && settings.maxSeconds < 3600)) return usage("--seconds: expected 0 to 3600");
        } else if (flag == "--attempts") {
            settings.maxAttempts = std::strtoull(value.c_str(), &end, 10);
            if (*end || settings.maxAttempts == 0) return usage("--attempts: expected a whole number from 1");
        } else return usage(flag + ": unknown flag");
    }
    if (settings.scene.empty()) return usage("--scene: which level?");
    if (settings.contentDir.empty()) settings.contentDir = leaprun::defaultContentDir();
    // Opened first, so that a path that cannot be written fails before the search.
    std::ofstream out, report;
    // The comma opens the file and then tests the stream. Opening empties an existing file at
    // once, so a run that finds no script leaves the --out file empty.
    if (!outFile.empty() && !(out.open(outFile, std::ios::trunc), out)) return usage("--out: cannot write " + outFile);
    if (!reportFile.empty() && !(report.open(reportFile, std::ios::trunc), report))
        return usage("--report: cannot write " + reportFile);

    // Also selects the mode: when it holds presses they are measured, otherwise the level is
    // searched.
    std::optional<std::vector<leaprun::Press>> given;
    if (!measureFile.empty()) {
        std::string error;
        std::optional<std::string> text = leaprun::readTextFile(measureFile, 16 << 20, error);
        if (!text) return usage("--measure: " + error);
        // This also sets settings.startSeconds from the script's own start tap, so it has to come
        // before the solver is given the settings.
        given = leaprun::LevelSolver::pressesOf(*text, settings.frameTime, settings.startSeconds, error);
        if (!given) return usage("--measure: " + measureFile + ": " + error);
    }

    // The settings are passed by value, so a change to the local ones after this does not reach
    // the solver.
    leaprun::LevelSolver solver(settings);
    std::string error;
    std::optional<leaprun::SolverReport> result = given ? solver.measure(*given, error) : solver.solve(error);
    // No result at all means the level did not play, status 3. A result that is merely unsolved
    // goes on, gets its report and ends with status 1.
    if (!result) {
        std::fprintf(stderr, "leaprun_solver: %s: %s\n", settings.scene.c_str(), error.c_str());
        return 3;
    }
    const double dt = settings.frameTime;
    const char* goal = settings.allStars ? "the finish with all stars" : "the finish";
    nlohmann::json json{{"scene", settings.scene}, {"goal", settings.allStars ? "stars" : "finish"},
                        {"solved", result->solved}, {"attempts", result->attempts}};
    if (given) json["measured"] = measureFile;
    if (!result->solved) {
        std::printf("%s: %s not reached: %s\n", settings.scene.c_str(), goal, result->failure.c_str());
        json["failure"] = result->failure;
    } else {
        std::printf("%s: %s reached in %llu attempts\n  inputs %zu\n", settings.scene.c_str(), goal,
                    static_cast<unsigned long long>(result->attempts), result->presses.size());
        json["inputs"] = result->presses.size();
        // Left unrounded, like windowSeconds below, because chart() matches the two within 1e-9.
        // Four frames at 1/60 s are 0.06667 s; rounding just one of them to 0.067 would lose the
        // match.
        json["narrowestSeconds"] = result->narrowestSeconds(dt);
        json["finishSeconds"] = std::round(result->finishSeconds * 1000) / 1000;
        json["presses"] = nlohmann::json::array();
        for (size_t i = 0; i < result->windows.size(); ++i) {
            const leaprun::PressWindow& w = result->windows[i];
            // The index is checked since pressX is a separate list from the windows; a press
            // without a position is reported at 0. Positions keep one decimal, so 12.34 becomes
            // 12.3.
            const double x = i < result->pressX.size() ? std::round(result->pressX[i] * 10) / 10 : 0;
            // Frame number to seconds, rounded to the millisecond: frame 100 at 1/60 s is 1.667.
            auto t = [&](uint64_t frame) { return std::round(static_cast<double>(frame) * dt * 1000) / 1000; };
            // Both ends still reach the goal, so the count includes them: frames 100 to 103 are
            // four frames, 0.067 s, and a window of a single frame is 0.017 s wide, not 0.
            const double width = static_cast<double>(w.latest - w.earliest + 1) * dt;
            std::printf("  %-7s at %7.3f s (held %.2f s): window %.3f .. %.3f s, %.3f s wide\n", actionName(w.press.action),
                        t(w.press.frame), static_cast<double>(w.press.hold) * dt, t(w.earliest), t(w.latest), width);
            json["presses"].push_back({{"action", actionName(w.press.action)}, {"seconds", t(w.press.frame)},
                                       {"frame", w.press.frame}, {"holdFrames", w.press.hold},
                                       {"earliestFrame", w.earliest}, {"latestFrame", w.latest},
                                       {"windowSeconds", width}, {"x", x}});
        }
        std::printf("  narrowest window %.3f s; the goal at %.2f s\n", result->narrowestSeconds(dt), result->finishSeconds);
        if (out) {
            char narrowest[32];
            std::snprintf(narrowest, sizeof narrowest, "%.3f", result->narrowestSeconds(dt));
            out << "# " << settings.scene << ": " << goal << ", " << result->presses.size() << " inputs, narrowest window "
                << narrowest << " s (found by leaprun_solver)\n"
                << solver.script(result->presses);
        }
    }
    if (report) report << json.dump(2) << '\n';
    // Flushing brings out write errors that buffering has held back. The is_open tests are needed
    // because the code above also writes to streams that were never opened, which puts them in a
    // failed state; a file nobody asked for must not count as an error.
    if ((out.is_open() && !out.flush()) || (report.is_open() && !report.flush())) {
        std::fprintf(stderr, "leaprun_solver: writing the output failed\n");
        return 1;
    }
    return result->solved ? 0 : 1;
}
