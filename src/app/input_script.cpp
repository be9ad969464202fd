/*
 * Turns lines of timed events into a sorted list and feeds them to the game frame by frame. load()
 * reads a file and hands its text to parse(), which gives up at the first bad line. poll() has to
 * be called once a frame, because its own count of calls is the clock; next_ marks the first event
 * not yet fed, and releases_ carries the second half of a tap over to the next call.
 * continueWith() swaps the events but keeps that clock.
 */
#include "app/input_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/field.h"
#include "platform/core/text_file.h"

namespace leaprun {

namespace {

// The longest script time accepted: past it the number is a typo, not a plan.
constexpr double kMaxScriptSeconds = 1e7;

// The whole word has to be a number: strtod stops at the "s" of "1.5s", so `end` falls short and
// the word is refused. It does accept "inf" and "nan", and turns 1e999 into infinity, which is why
// the finite check is needed. `out` is written even on failure.
bool readNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

InputScript::InputScript(std::vector<Event> events, double frameTime)
    : events_(std::move(events)), frameTime_(frameTime) {}

std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& fileName, double frameTime,
                                              std::string& error) {
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Returns an empty optional so that a bad line can be refused in one statement, `return
        // fail(...)`.
        auto fail = [&](const std::string& problem) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        };
        // Measured before the comment is cut off, so a long comment counts as well.
        if (line.size() > kMaxLineLength)
            return fail("line of " + std::to_string(line.size()) + " characters (at most " +
                        std::to_string(kMaxLineLength) + ")");
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on white space also drops the carriage return of Windows line ends.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        Event e;
        if (!readNumber(w[0], e.seconds) || e.seconds < 0 || e.seconds > kMaxScriptSeconds)
            return fail("expected a time in seconds (0 or more) first, got \"" + w[0] + "\"");
        if (w.size() < 2) return fail("expected an event after the time");
        const std::string& kind = w[1];
        if (kind == "key-down" || kind == "key-up") {
            // The count includes the time and the event name, so 3 means one argument.
            if (w.size() != 3) return fail(kind + " takes one key name");
            std::optional<Key> key = keyFromName(w[2]);
            if (!key) {
                return fail("unknown key \"" + w[2] + "\"" + didYouMean(w[2], keyNames()));
            }
            e.event.kind = kind == "key-down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.event.key = *key;
        } else if (kind == "button-down" || kind == "button-up") {
            if (w.size() != 3) return fail(kind + " takes one controller button name");
            std::optional<ControllerButton> button = controllerButtonFromName(w[2]);
            if (!button)
                return fail("unknown controller button \"" + w[2] + "\" (A, B, X, Y, Back, Guide, Start, LeftStick, "
                            "RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight)");
            e.event.kind = kind == "button-down" ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
            e.event.button = *button;
        } else if (kind == "pointer-down" || kind == "pointer-up" || kind == "tap") {
            double x = 0, y = 0;
            // The size test comes first and keeps w[2] and w[3] in range.
            if (w.size() != 4 || !readNumber(w[2], x) || !readNumber(w[3], y))
                return fail(kind + " takes a position: x y in pixels");
            e.event.kind = kind == "pointer-up" ? InputEvent::Kind::PointerUp : InputEvent::Kind::PointerDown;
            e.event.position = {static_cast<float>(x), static_cast<float>(y)};
            // A tap is stored as a plain press with this flag; poll() makes the release from it.
            e.tap = kind == "tap";
        } else if (kind == "focus-lost" || kind == "focus-gained") {
            if (w.size() != 2) return fail(kind + " takes nothing after it");
            e.event.kind = InputEvent::Kind::Focus;
            e.event.focused = kind == "focus-gained";
        } else {
            return fail("unknown event \"" + kind + "\" (expected key-down, key-up, button-down, button-up, pointer-down, "
                        "pointer-up, tap, focus-lost or focus-gained)");
        }
        events.push_back(e);
    }
    // Lines may be in any order of time. The sort is stable, so a key-down and a key-up both at
    // 1.0 are fed in the order they were written.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.seconds < b.seconds; });
    return InputScript(std::move(events), frameTime);
}

std::optional<InputScript> InputScript::load(const std::string& path, double frameTime, std::string& error) {
    std::optional<std::string> text = readTextFile(path, kMaxBytes, error);
    if (!text) return std::nullopt;
    return parse(*text, path, frameTime, error);
}

void InputScript::poll(World& world, Input& input) {
    // Last frame's taps are released before anything new is fed, and the list is emptied before
    // this frame's taps join it. At 1/60 a tap at 3.0 s is pressed in frame 180 and released in
    // frame 181.
    for (const InputEvent& up : releases_) input.apply(up);
    releases_.clear();
    // The allowance absorbs rounding in frames × frame time, so an event at 1 s lands on frame 60 at 1/60.
    const double elapsed = static_cast<double>(framesPolled_++) * frameTime_ + 1e-9;
    // The frame count goes up only after it is used, so the first call is time 0 and feeds events
    // written at 0. All events that have come due are fed in this one call.
    for (; next_ < events_.size() && events_[next_].seconds <= elapsed; ++next_) {
        const Event& e = events_[next_];
        // The window going to the background or coming back, as the window reports it.
        if (e.event.kind == InputEvent::Kind::Focus) {
            world.setFocus(e.event.focused);
            continue;
        }
        input.apply(e.event);
        if (e.tap) {
            // A copy of the press, so the release has the same position.
            InputEvent up = e.event;
            up.kind = InputEvent::Kind::PointerUp;
            releases_.push_back(up);
        }
    }
}

void InputScript::continueWith(const InputScript& other) {
    // Only the events are taken from `other`, not its place in them. This script's frame time,
    // frame count and waiting releases stay.
    events_ = other.events_;
    next_ = 0;
    // Nothing has been fed yet, so playing starts at the first event; the unsigned count less one
    // would wrap round below. After 61 calls at 1/60 the last frame stood at 1.0 s: an event at
    // 1.0 is skipped and one at 1.01 comes next.
    if (framesPolled_ == 0) return;
    // The same test poll() made on the last frame: what it fed is behind us.
    const double fed = static_cast<double>(framesPolled_ - 1) * frameTime_ + 1e-9;
    while (next_ < events_.size() && events_[next_].seconds <= fed) ++next_;
}

}  // namespace leaprun
