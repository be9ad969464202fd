#pragma once
// Messages from the host shell to named scene objects. The host posts them from whatever thread it runs
// on; the frame loop takes them all between frames, so game code sees them on the main thread only.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

    HostMessageQueue() = default;
    // Logs the refusals no frame has summed up yet.
    ~HostMessageQueue();
    HostMessageQueue(const HostMessageQueue&) = delete;
    HostMessageQueue& operator=(const HostMessageQueue&) = delete;

    // Thread-safe. False when the message is refused (see refuse()).
    bool post(HostMessage message);
    // Thread-safe: counts a message refused before it could be queued, with the reason in a log line's
    // words. The frame that takes the messages writes one line for all of its refusals, so a host that
    // floods the game cannot flood the log as well.
    void refuse(std::string line);
    // Everything posted so far, in order; the queue is left empty. Logs the refusals since the last take:
    // the line itself for one, a count and the first line for more.
    std::vector<HostMessage> takeAll();
    size_t pending() const;

private:
    void logRefusals(size_t count, const std::string& first);

    mutable std::mutex mutex_;
    std::vector<HostMessage> messages_;
    size_t refused_ = 0;
    std::string firstRefusal_;
    std::thread::id taker_;  // the thread of the first take (checked in debug builds)
};

}  // namespace leaprun
