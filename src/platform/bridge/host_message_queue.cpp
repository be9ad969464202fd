/*
 * Buffers host messages under a mutex until the frame loop takes them as one batch. A message that
 * breaks a limit is dropped and counted, and the text of the first refusal is kept. The next take,
 * or the destructor, turns that count and text into at most one log line.
 */
#include "platform/bridge/host_message_queue.h"

#include <cassert>
#include <utility>

#include "platform/core/log.h"

namespace leaprun {

namespace {

bool isPlainName(const std::string& s) {
    if (s.empty() || s.size() > HostMessageQueue::kMaxNameBytes) return false;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be refused as control characters.
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

HostMessageQueue::~HostMessageQueue() { logRefusals(refused_, firstRefusal_); }

bool HostMessageQueue::post(HostMessage message) {
    // These checks run before the lock is taken, because refuse() locks the same non-recursive
    // mutex.
    if (!isPlainName(message.object) || !isPlainName(message.method)) {
        refuse(str("host message refused: bad object or method name (", message.object.size(), " and ",
                   message.method.size(), " bytes)"));
        return false;
    }
    if (message.payload && message.payload->size() > kMaxPayloadBytes) {
        refuse(str("host message ", message.object, ".", message.method, " refused: payload of ",
                   message.payload->size(), " bytes exceeds ", kMaxPayloadBytes));
        return false;
    }
    std::lock_guard lock(mutex_);
    if (messages_.size() < kMaxPending) {
        messages_.push_back(std::move(message));
        return true;
    }
    // Counted in place rather than through refuse(), which would lock mutex_ a second time on this
    // thread.
    if (refused_++ == 0)
        firstRefusal_ = str("host message ", message.object, ".", message.method, " refused: ", kMaxPending,
                            " messages already pending");
    return false;
}

void HostMessageQueue::refuse(std::string line) {
    std::lock_guard lock(mutex_);
    if (refused_++ == 0) firstRefusal_ = std::move(line);
}

std::vector<HostMessage> HostMessageQueue::takeAll() {
#ifndef NDEBUG
    if (taker_ == std::thread::id{}) taker_ = std::this_thread::get_id();
    assert(taker_ == std::this_thread::get_id() && "host messages are taken on the frame's thread only");
#endif
    std::vector<HostMessage> out;
    size_t refused = 0;
    std::string first;
    {
        std::lock_guard lock(mutex_);
        // The swap keeps the lock short however many messages wait, and logging happens after it
        // is released, so posting threads don't wait for the log.
        out.swap(messages_);
        refused = std::exchange(refused_, 0);
        first = std::move(firstRefusal_);
        // A moved-from string has an unspecified value, so it is emptied explicitly.
        firstRefusal_.clear();
    }
    logRefusals(refused, first);
    return out;
}

void HostMessageQueue::logRefusals(size_t count, const std::string& first) {
    if (count == 1) Log::warning(first);
    if (count > 1) Log::warning(str(count, " host messages refused this frame; the first: ", first));
}

size_t HostMessageQueue::pending() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

}  // namespace leaprun
