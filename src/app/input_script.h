#pragma once
// Scripted input for headless runs: one event a line, "<seconds> <event> [args]":
//   0.5 key-down Space      1.0 key-up Space
//   2.0 pointer-down 640 360   2.1 pointer-up 640 360   (pixels, origin bottom left)
//   3.0 tap 100 80          (down, then up one frame later)
//   4.0 button-down A       4.1 button-up A   (a game controller's button)
//   5.0 focus-lost          6.0 focus-gained  (the window goes to the background and comes back)
// Blank lines and "#" comments are allowed. An event is fed in the first frame that starts at or after
// its time, counted as frames run × the fixed frame time, so a script plays the same on every run.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace leaprun {

class InputScript final : public InputSource {
public:
    // A long scripted playthrough is well under a megabyte; past these the file is not a script.
    static constexpr size_t kMaxBytes = 16 * 1024 * 1024;
    static constexpr size_t kMaxLineLength = 1024;

    struct Event {
        double seconds = 0;
        InputEvent event;
        bool tap = false;  // a pointer press released in the next frame
    };

    // Returns nothing, with "FILE:LINE: problem", for a line that is not an event or is too long.
    static std::optional<InputScript> parse(const std::string& text, const std::string& fileName, double frameTime,
                                            std::string& error);
    // Also refuses a path that is a directory or holds more than kMaxBytes.
    static std::optional<InputScript> load(const std::string& path, double frameTime, std::string& error);

    void poll(World& world, Input& input) override;
    // From the next frame on, plays `other`'s events that are not yet due, in place of this script's
    // (for tools that branch one run into several); a tap already pressed is still released.
    void continueWith(const InputScript& other);

    const std::vector<Event>& events() const { return events_; }
    bool finished() const { return next_ == events_.size() && releases_.empty(); }

private:
    InputScript(std::vector<Event> events, double frameTime);

    std::vector<Event> events_;  // in time order
    size_t next_ = 0;
    double frameTime_;
    uint64_t framesPolled_ = 0;
    std::vector<InputEvent> releases_;  // taps to release this frame
};

}  // namespace leaprun
