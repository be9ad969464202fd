#include "platform/bridge/host_bridge_system.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_SYSTEM(HostBridgeSystem);

namespace {

// Each different drop line once a frame, with how often it came; past the first few only a count.
class DropSummary {
public:
    static constexpr size_t kMaxLines = 8;

    void add(std::string line) {
        auto same = std::find_if(lines_.begin(), lines_.end(), [&](const auto& l) { return l.first == line; });
        if (same != lines_.end()) ++same->second;
        else if (lines_.size() < kMaxLines) lines_.emplace_back(std::move(line), 1);
        else ++more_;
    }
    void log() const {
        for (const auto& [line, count] : lines_)
            Log::warning(count == 1 ? line : str(line, " (", count, " times this frame)"));
        if (more_ > 0) Log::warning(str(more_, " more host messages dropped this frame"));
    }

private:
    std::vector<std::pair<std::string, size_t>> lines_;
    size_t more_ = 0;
};

bool deliver(World& world, const HostMessage& message, const std::function<void(std::string)>& dropped);

}  // namespace

void HostBridgeSystem::onHostMessages(World& world) {
    if (!bridge_) return;
    bridge_->tick(world.time().unscaledDeltaTime);
    // A host that floods the game with messages it will not take must not flood the log as well.
    DropSummary drops;
    for (const HostMessage& m : bridge_->messages().takeAll())
        deliver(world, m, [&](std::string line) { drops.add(std::move(line)); });
    drops.log();
}

HostBridge* HostBridgeSystem::of(const World& world) {
    auto* system = world.system<HostBridgeSystem>();
    return system ? system->bridge() : nullptr;
}

bool deliverHostMessage(World& world, const HostMessage& message) {
    return deliver(world, message, [](const std::string& line) { Log::warning(line); });
}

namespace {

bool deliver(World& world, const HostMessage& message, const std::function<void(std::string)>& dropped) {
    auto drop = [&](const std::string& why) {
        dropped(str("host message ", message.object, ".", message.method, " dropped: ", why));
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

}  // namespace

}  // namespace leaprun
