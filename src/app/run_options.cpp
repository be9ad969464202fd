/*
 * Turns the argument list into a RunOptions in two passes: a loop that takes each flag through a
 * table of handlers or switches, then checks on how the flags combine, which need the whole line
 * to be known. The handlers write into the options through captured references, while a count per
 * flag catches repeats and later tells the checks which flags were given. The first problem ends
 * parsing with a message in `error` and no options. frameCount() turns the run's length into
 * frames, and the final checks rely on it too.
 */
#include "app/run_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace leaprun {

namespace {

// Accepts the text only when digits fill all of it: from_chars stops at the first character it
// can't use, so "12x" fails on the end pointer, and a number past 64 bits fails on the error code.
bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// strtod skips leading white space and reads "inf" and "nan", so the first character and the
// result are checked separately. The end check turns down trailing text such as "5s", and an
// overflowing "1e999" comes back infinite and fails too.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// "1280x720"
bool parseScreen(const std::string& text, int& width, int& height) {
    // Splits at the first x, so "1280x720x2" leaves "720x2" for the height, which parseUnsigned
    // refuses. An empty side, as in "x720", fails the same way.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // The range is checked in 64 bits, before the casts, so a huge number can't wrap into a
    // plausible int. On failure the caller's width and height stay untouched.
    if (w < 1 || h < 1 || w > RunOptions::kMaxScreenSide || h > RunOptions::kMaxScreenSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "2026-03-05": a real day of the Gregorian calendar.
bool parseDate(const std::string& text, LocalDate& date) {
    uint64_t y = 0, m = 0, d = 0;
    // The fixed length and dash places let the substr calls below use exact positions; "2026-3-5"
    // is refused as too short.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    if (!parseUnsigned(text.substr(0, 4), y) || !parseUnsigned(text.substr(5, 2), m) || !parseUnsigned(text.substr(8, 2), d))
        return false;
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Only February can gain a day: 2024 divides by 4 and 2000 by 400, so both give 29, while 1900
    // divides by 100 but not by 400 and keeps 28. The month was checked above, so the table index
    // stays within 0 to 11.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const uint64_t last = static_cast<uint64_t>(kDays[m - 1] + (m == 2 && leap ? 1 : 0));
    if (d > last) return false;
    date = {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
    return true;
}

// Flags that make sense only for a headless run. A window takes --frames, --seconds, --dt, --input,
// --set and --dump too: a scripted play of the windowed game, in fixed frames, with its input sent
// through the window's own event queue.
const char* const kHeadlessOnly[] = {"--trace", "--watch", "--screenshot", "--at-frame", "--map"};

}  // namespace

uint64_t RunOptions::frameCount() const {
    if (frames) return *frames;
    double s = seconds.value_or(kDefaultSeconds);
    // The small allowance keeps 1 s at 1/60 from rounding up to 61 frames; the cap keeps an absurd
    // length from overflowing (the parser rejects anything past it).
    double n = std::clamp(std::ceil(s / frameTime - 1e-9), 1.0, static_cast<double>(kMaxFrames + 1));
    // The clamp stops one past the limit rather than at it, so parseRunOptions can still tell a
    // run that is too long from one of exactly kMaxFrames.
    return static_cast<uint64_t>(n);
}

std::optional<RunOptions> parseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    // Counts only the flags that take a value, under the name without the value. Switches aren't
    // counted, so they may repeat.
    std::map<std::string, int> seen;
    bool screenshotFrameGiven = false;

    // A flag's value handler returns an error message, or empty when the value was taken.
    using Handler = std::function<std::string(const std::string&)>;
    // Builds the handler for a flag that names a file or folder. It holds a reference to a member
    // of `o`, so it can be called only while `o` lives, which is within this function.
    auto path = [](std::string& field) {
        return Handler([&field](const std::string& v) -> std::string {
            if (v.empty()) return "expected a file name";
            field = v;
            return {};
        });
    };
    // The handlers judge a value on its own; whatever depends on another flag waits until the loop
    // is over, so flags can come in any order.
    std::map<std::string, Handler> valued = {
        {"--content", path(o.contentDir)},
        {"--scene", [&](const std::string& v) -> std::string {
             if (v.empty()) return "expected a scene name";
             o.scene = v;
             return {};
         }},
        {"--frames", [&](const std::string& v) -> std::string {
             uint64_t n = 0;
             if (!parseUnsigned(v, n)) return "expected a whole number of frames, got \"" + v + "\"";
             if (n < 1 || n > RunOptions::kMaxFrames)
                 return "expected 1 to " + std::to_string(RunOptions::kMaxFrames) + " frames, got " + v;
             o.frames = n;
             return {};
         }},
        {"--seconds", [&](const std::string& v) -> std::string {
             double s = 0;
             if (!parseNumber(v, s)) return "expected a number of seconds, got \"" + v + "\"";
             if (s <= 0) return "expected a positive number of seconds, got " + v;
             o.seconds = s;
             return {};
         }},
        {"--dt", [&](const std::string& v) -> std::string {
             double s = 0;
             if (!parseNumber(v, s)) return "expected a frame time in seconds, got \"" + v + "\"";
             if (s <= 0 || s > RunOptions::kMaxFrameTime)
                 return "the frame time must be above 0 and at most 1/3 s, got " + v;
             o.frameTime = s;
             // Set even when the value equals the default, since giving --dt at all makes a
             // windowed run play fixed frames.
             o.frameTimeGiven = true;
             return {};
         }},
        {"--screen", [&](const std::string& v) -> std::string {
             if (!parseScreen(v, o.screenWidth, o.screenHeight))
                 return "expected WIDTHxHEIGHT in pixels (1 to " + std::to_string(RunOptions::kMaxScreenSide) +
                        " each), got \"" + v + "\"";
             return {};
         }},
        {"--input", path(o.inputFile)},
        {"--host", path(o.hostFile)},
        {"--prefs", path(o.prefsFile)},
        {"--log", path(o.logFile)},
        {"--dump", path(o.dumpFile)},
        {"--trace", path(o.traceFile)},
        {"--watch", [&](const std::string& v) -> std::string {
             if (v.empty()) return "expected an object path";
             o.watch.push_back(v);
             return {};
         }},
        {"--set", [&](const std::string& v) -> std::string {
             // Only the shape is checked: a dot somewhere before the first '='. The value may hold
             // further '=' signs, and the text is stored whole.
             const size_t eq = v.find('=');
             if (eq == std::string::npos || v.substr(0, eq).find('.') == std::string::npos)
                 return "expected PATH:Type.field=VALUE or Type.field=VALUE, got \"" + v + "\"";
             o.overrides.push_back(v);
             return {};
         }},
        {"--date", [&](const std::string& v) -> std::string {
             LocalDate date;
             if (!parseDate(v, date)) return "expected a day as YYYY-MM-DD, got \"" + v + "\"";
             o.date = date;
             return {};
         }},
        {"--screenshot", path(o.screenshotFile)},
        {"--map", path(o.mapFile)},
        {"--at-frame", [&](const std::string& v) -> std::string {
             uint64_t n = 0;
             // Whether the frame falls within the run is checked after the loop, when the length
             // is known.
             if (!parseUnsigned(v, n) || n < 1 || n > RunOptions::kMaxFrames)
                 return "expected a frame number from 1, got \"" + v + "\"";
             o.screenshotFrame = n;
             screenshotFrameGiven = true;
             return {};
         }},
    };
    const std::map<std::string, bool*> switches = {{"--headless", &o.headless}, {"--check", &o.check}, {"--help", &o.help}, {"-h", &o.help}};
    const auto repeatable = [](const std::string& flag) { return flag == "--watch" || flag == "--set"; };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        // Splits at the first '=', so `--set=Type.field=3` gives the flag `--set` and the value
        // `Type.field=3`. Text without two leading dashes isn't split, and `--log=` yields an
        // empty value that its handler refuses.
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        if (auto s = switches.find(flag); s != switches.end()) {
            // Refuses `--check=no`, which would otherwise turn the check on.
            if (inlineValue) {
                error = flag + ": takes no value";
                return std::nullopt;
            }
            *s->second = true;
            continue;
        }
        auto h = valued.find(flag);
        if (h == valued.end()) {
            error = flag.rfind("-", 0) == 0 ? flag + ": unknown flag (see --help)"
                                            : "unexpected argument \"" + flag + "\" (see --help)";
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = flag + ": missing value";
                return std::nullopt;
            }
            // Takes the next argument as it is, even when it starts with a dash, so `--log
            // --check` names a log file `--check`. Advancing i keeps the loop from reading it
            // again as a flag.
            value = args[++i];
        }
        // Counted before the handler runs, so a repeat is reported without looking at its value
        // and can't overwrite the first one.
        if (++seen[flag] > 1 && !repeatable(flag)) {
            error = flag + ": given more than once";
            return std::nullopt;
        }
        if (std::string problem = h->second(value); !problem.empty()) {
            error = flag + ": " + problem;
            return std::nullopt;
        }
    }
    // Help skips the checks on combinations, so `--help --trace t.txt` still returns options; a
    // bad flag or value anywhere on the line has already failed.
    if (o.help) return o;

    auto fail = [&](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };
    // Returns before the other checks, as --check rules out every flag they look at.
    if (o.check) {
        for (const auto& [flag, count] : seen)
            if (flag != "--content") return fail("--check: takes only --content");
        // `seen` doesn't hold switches, so --headless needs its own test.
        if (o.headless) return fail("--check: takes only --content");
        return o;
    }
    // Tested before the pairs below, so a windowed `--trace` is told about --headless first rather
    // than about a missing --watch.
    if (!o.headless)
        for (const char* flag : kHeadlessOnly)
            if (seen.count(flag)) return fail(std::string(flag) + ": works only with --headless");
    // Refused because frameCount() would silently ignore the seconds.
    if (o.frames && o.seconds) return fail("--seconds: give either --frames or --seconds, not both");
    if (!o.traceFile.empty() && o.watch.empty()) return fail("--trace: needs at least one --watch PATH");
    if (o.traceFile.empty() && !o.watch.empty()) return fail("--watch: needs --trace FILE");
    if (!o.screenshotFile.empty() && !screenshotFrameGiven) return fail("--screenshot: needs --at-frame N");
    if (o.screenshotFile.empty() && screenshotFrameGiven) return fail("--at-frame: needs --screenshot FILE");
    // Frames count from 1, so the last one is allowed: with no length and the default frame time,
    // 5 s is 300 frames, and --at-frame 300 passes while 301 fails.
    if (screenshotFrameGiven && o.screenshotFrame > o.frameCount())
        return fail("--at-frame: frame " + std::to_string(o.screenshotFrame) + " comes after the last frame (" +
                    std::to_string(o.frameCount()) + ")");
    if (!o.mapFile.empty() && o.scene.empty()) return fail("--map: needs --scene NAME (the level to draw)");
    // --frames was bounded by its handler, so this catches lengths in seconds: at 1/60, 2,000,000
    // s would be 120 million frames. A smaller --dt lowers the longest length that passes.
    if (o.frameCount() > RunOptions::kMaxFrames)
        return fail("--seconds: longer than " + std::to_string(RunOptions::kMaxFrames) + " frames");
    return o;
}

// A raw string, so line breaks and spacing print as typed. The defaults and limits in it are
// written by hand and must be changed along with those in RunOptions.
std::string runUsage() {
    return R"(usage: leaprun [options]                  play in a window, from the start scene
       leaprun --headless [options]       no window and no audio device
       leaprun --check [--content DIR]    check every scene of the content folder: each fault with its
                                          file and place, exit status 3 when there is one

  --content DIR                  the content folder (default: beside the executable, else the source tree's)
  --scene NAME                   load NAME after the start scene's creation
  --screen WxH                   screen size in pixels (default 1280x720)
  --host FILE                    settings of the desktop host shell (ad type, language, video outcome)
  --prefs FILE                   the preference store to use
  --log FILE                     write the engine log to FILE
  --frames N | --seconds S       how long to run (headless default 5 s; a window closes after it)
  --dt SECONDS                   fixed frame time, above 0 and at most 1/3 (default 1/60; a window given
                                 this, --input or a length plays fixed frames instead of real time)
  --input FILE                   scripted input, one event a line (in a window: sent as its events):
                                   <seconds> key-down|key-up <Key>
                                   <seconds> button-down|button-up <Button>   (a game controller's A, B, Start, ...)
                                   <seconds> pointer-down|pointer-up|tap <x> <y>   (pixels, origin bottom left)
                                   <seconds> focus-lost|focus-gained   (the window to the background and back)
  --dump FILE                    the final state of every object and of the game-wide values, as JSON
  --set 'PATH:Type.field=VALUE'  set a designer-set field as if the scene file said so, before any of
                                 its objects is created: in the start scene and the --scene one (each
                                 time they load), else on the object once both are up (repeatable);
        'Type.field=VALUE'       without a path: a game-wide value ("statics" in the dump)
  --date YYYY-MM-DD              the device's local date as the game reads it (default: the clock's)
headless only:
  --trace FILE --watch PATH      one JSON line per frame: the watched objects (--watch repeatable)
                                 and the host shell calls made in that frame
  --screenshot FILE --at-frame N render frame N offscreen to a PNG file
  --map FILE                     draw the --scene level from the side into a PNG file at the end of the
                                 run: geometry, hazards, pickups and, with --input, the character's path
  --help                         this text

exit status: 0 ran; 2 bad arguments; 3 content error
)";
}

}  // namespace leaprun
