#pragma once
// Joins the host bridge to the frame loop: between frames it lets the bridge tick, then delivers every
// queued host message to the active scene object of that name. Only methods that a behaviour marks
// host-callable are reachable; anything else is logged and dropped, so the host cannot drive the game
// through methods meant for buttons or timers.
#include "platform/bridge/host_bridge.h"
#include "platform/core/world.h"

namespace leaprun {

class HostBridgeSystem final : public EngineSystem {
public:
    // The bridge is owned elsewhere (the app keeps the concrete shell); empty means no host.
    void setBridge(HostBridge* bridge) { bridge_ = bridge; }
    HostBridge* bridge() const { return bridge_; }

    void onHostMessages(World& world) override;

    // The bridge of the world's system, or null when the world has no host.
    static HostBridge* of(const World& world);

private:
    HostBridge* bridge_ = nullptr;
};

// Delivers one message; false (and a log line) when it was dropped.
bool deliverHostMessage(World& world, const HostMessage& message);

}  // namespace leaprun
