#include "platform/bridge/host_bridge_system.h"

#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

void HostBridgeSystem::onHostMessages(World& world) {
    if (!bridge_) return;
    bridge_->tick(world.time().unscaledDeltaTime);
    for (const HostMessage& m : bridge_->messages().takeAll()) deliverHostMessage(world, m);
}

HostBridge* HostBridgeSystem::of(const World& world) {
    auto* system = world.system<HostBridgeSystem>();
    return system ? system->bridge() : nullptr;
}

bool deliverHostMessage(World& world, const HostMessage& message) {
    auto drop = [&](const std::string& why) {
        Log::warning(str("host message ", message.object, ".", message.method, " dropped: ", why));
        return false;
    };
    // The first active object of that name that is not on its way out (a copy that removes itself).
    GameObject* target = nullptr;
    world.forEachObject(false, [&](GameObject* o) {
        if (o->name() == message.object && !o->isDestroying()) target = o;
        return target == nullptr;
    });
    if (!target) return drop("no active object of that name");

    MessageArg arg;
    if (message.payload) arg = *message.payload;
    bool delivered = false;
    bool exists = false;
    bool refused = false;
    // Index loop: a handler may add components to its own object.
    for (size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (c->isRemoved()) continue;
        const MessageInfo* info = c->type().message(message.method);
        if (!info) continue;
        exists = true;
        if (!info->hostCallable) continue;
        std::string error;
        if (info->call(*c, arg, error)) delivered = true;
        else refused = !drop(str(c->type().name, ".", message.method, " ", error));
    }
    if (delivered || refused) return delivered;
    if (!exists) return drop("no such method");
    return drop("not callable by the host");
}

}  // namespace leaprun
