#pragma once
// Messages from the host shell to named scene objects. The host posts them from whatever thread it runs
// on; the frame loop takes them all between frames, so game code sees them on the main thread only.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace leaprun {

struct HostMessage {
    std::string object;                  // name of the scene object addressed
    std::string method;                  // one of its host-callable methods
    std::optional<std::string> payload;  // a single string argument, when the method takes one

    bool operator==(const HostMessage&) const = default;
};

class HostMessageQueue {
public:
    // Bounds on what the host may send: a name or payload beyond them, or a queue that the game has
    // not drained, is refused so a runaway host cannot grow memory without limit.
    static constexpr size_t kMaxNameBytes = 128;
    static constexpr size_t kMaxPayloadBytes = 4096;
    static constexpr size_t kMaxPending = 1024;

    // Thread-safe. False (and a warning in the log) when the message is refused.
    bool post(HostMessage message);
    // Everything posted so far, in order; the queue is left empty.
    std::vector<HostMessage> takeAll();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<HostMessage> messages_;
};

}  // namespace leaprun
