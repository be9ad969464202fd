/*
 * Stands in for a host by keeping static calls in a list and answering activity queries from a
 * table. The base class checks and logs before and after these overrides, so a call it refuses
 * never reaches the list.
 */
#include "platform/bridge/recording_host_bridge.h"

#include <algorithm>

#include "platform/core/log.h"

namespace leaprun {

std::vector<std::string> RecordingHostBridge::methods() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) out.push_back(c.method);
    return out;
}

// Matches on the method name alone, whatever the class or arguments.
size_t RecordingHostBridge::count(std::string_view method) const {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

void RecordingHostBridge::setMissing(const std::string& method, bool missing) {
    if (missing) missing_.insert(method);
    else missing_.erase(method);
}

HostCallResult RecordingHostBridge::doCallStatic(const std::string& className, const std::string& method,
                                                 const HostArgs& args) {
    // Tested before recording, so a call to a missing method leaves no trace in calls_.
    if (missing_.count(method))
        return HostCallResult::failure(str("no static method ", method, hostSignature(args), " in ", className));
    calls_.push_back({className, method, args});
    return HostCallResult::success();
}

HostIntResult RecordingHostBridge::doActivityInt(const std::string& method) {
    auto it = ints_.find(method);
    // An unset query is an error, which keeps it distinct from one set to 0.
    if (it == ints_.end()) return HostIntResult::failure(str("the activity has no method ", method, "()I"));
    return HostIntResult::success(it->second);
}

}  // namespace leaprun
