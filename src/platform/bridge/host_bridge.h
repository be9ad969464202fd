#pragma once
// The connection to the host shell, the application layer the game runs in: static methods of a named
// host class called with ints and strings, int queries of the current activity, and messages back to
// named scene objects. Implementations: JNI on Android, the simulated desktop shell, a recording one for
// tests. Every call that cannot be made is logged here and returned to the caller as an error.
#include <string>
#include <string_view>

#include "platform/bridge/host_arg.h"
#include "platform/bridge/host_message_queue.h"

namespace leaprun {

class HostBridge {
public:
    HostBridge() = default;
    virtual ~HostBridge() = default;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // Calls the static method `method` of the host class `className` (dotted, "com.example.Main").
    HostCallResult callStatic(std::string_view className, std::string_view method, const HostArgs& args = {});
    // Calls the int method `method` (no arguments) of the current activity.
    HostIntResult activityInt(std::string_view method);

    // Where the host posts its messages, from any thread.
    HostMessageQueue& messages() { return messages_; }

    // Once per frame, before the messages are taken, with the real frame time (simulated hosts answer
    // from here).
    virtual void tick(float /*realDeltaSeconds*/) {}

protected:
    // Arguments are checked before these run: names are non-empty and strings valid UTF-8 without NUL.
    virtual HostCallResult doCallStatic(const std::string& className, const std::string& method,
                                        const HostArgs& args) = 0;
    virtual HostIntResult doActivityInt(const std::string& method) = 0;

private:
    HostMessageQueue messages_;
};

// True for well-formed UTF-8 with no NUL byte: what every host string must be.
bool isHostString(std::string_view s);

}  // namespace leaprun
