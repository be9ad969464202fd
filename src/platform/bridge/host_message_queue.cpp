#include "platform/bridge/host_message_queue.h"

#include "platform/core/log.h"

namespace leaprun {

namespace {

bool isPlainName(const std::string& s) {
    if (s.empty() || s.size() > HostMessageQueue::kMaxNameBytes) return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

bool HostMessageQueue::post(HostMessage message) {
    if (!isPlainName(message.object) || !isPlainName(message.method)) {
        Log::warning(str("host message refused: bad object or method name (", message.object.size(), " and ",
                         message.method.size(), " bytes)"));
        return false;
    }
    if (message.payload && message.payload->size() > kMaxPayloadBytes) {
        Log::warning(str("host message ", message.object, ".", message.method, " refused: payload of ",
                         message.payload->size(), " bytes exceeds ", kMaxPayloadBytes));
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        if (messages_.size() < kMaxPending) {
            messages_.push_back(std::move(message));
            return true;
        }
    }
    Log::warning(str("host message ", message.object, ".", message.method, " refused: ", kMaxPending,
                     " messages already pending"));
    return false;
}

std::vector<HostMessage> HostMessageQueue::takeAll() {
    std::lock_guard lock(mutex_);
    std::vector<HostMessage> out;
    out.swap(messages_);
    return out;
}

size_t HostMessageQueue::pending() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

}  // namespace leaprun
