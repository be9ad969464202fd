#pragma once
// A host for tests: records every static call, answers activity queries from a table, and fails the
// methods it is told are missing. Messages are posted by the test, as a host would.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/bridge/host_bridge.h"

namespace leaprun {

class RecordingHostBridge final : public HostBridge {
public:
    struct Call {
        std::string className;
        std::string method;
        HostArgs args;
        bool operator==(const Call&) const = default;
    };

    // Calls that reached the host, in order (failed ones are not recorded).
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> methods() const;  // just the method names
    size_t count(std::string_view method) const;
    void clear() { calls_.clear(); }

    void setActivityInt(const std::string& method, int value) { ints_[method] = value; }
    void removeActivityInt(const std::string& method) { ints_.erase(method); }
    // Calls of this static method fail as if the host class lacked it.
    void setMissing(const std::string& method, bool missing = true);

    bool post(std::string object, std::string method, std::optional<std::string> payload = std::nullopt) {
        return messages().post({std::move(object), std::move(method), std::move(payload)});
    }

protected:
    HostCallResult doCallStatic(const std::string& className, const std::string& method, const HostArgs& args) override;
    HostIntResult doActivityInt(const std::string& method) override;

private:
    std::vector<Call> calls_;
    std::map<std::string, int, std::less<>> ints_;
    std::set<std::string, std::less<>> missing_;
};

}  // namespace leaprun
