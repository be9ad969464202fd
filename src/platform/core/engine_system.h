#pragma once
// Engine services that join the frame loop at fixed steps (physics, animation, effects, UI, audio, host
// bridge). Every world is made with one of each registered system, so a hook never has to add one
// while the frame loop walks them. A module registers its systems once, in their .cpp files:
//   LEAPRUN_SYSTEM(PhysicsSystem);
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace leaprun {

class World;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void onInput(World&) {}
    virtual void onHostMessages(World&) {}
    virtual void onPhysicsStep(World&, float /*step*/) {}
    virtual void onAnimate(World&, float /*deltaTime*/) {}
    virtual void onRender(World&) {}
    virtual void onEndFrame(World&) {}
};

namespace systemdetail {
size_t nextSlot();
}  // namespace systemdetail

// A small number per system type, handed out on first use: finding a world's system is an index, not a
// hash of the type's name (engine components look theirs up on every move).
template <class S>
size_t systemSlot() {
    static const size_t slot = systemdetail::nextSlot();
    return slot;
}

struct SystemType {
    std::string name;
    size_t slot = 0;
    std::unique_ptr<EngineSystem> (*create)() = nullptr;
};

class SystemRegistry {
public:
    template <class S>
    static const SystemType& add(std::string name) {
        return add(SystemType{std::move(name), systemSlot<S>(), []() -> std::unique_ptr<EngineSystem> {
                                  return std::make_unique<S>();
                              }});
    }
    static const SystemType& add(SystemType type);
    // In name order, so that every build makes them in the same order whatever the link order.
    static std::vector<const SystemType*> all();

private:
    static std::map<std::string, SystemType>& byName();
};

#define LEAPRUN_SYSTEM_CAT2(a, b) a##b
#define LEAPRUN_SYSTEM_CAT(a, b) LEAPRUN_SYSTEM_CAT2(a, b)
#define LEAPRUN_SYSTEM(S)                                                                                  \
    [[maybe_unused]] static const ::leaprun::SystemType& LEAPRUN_SYSTEM_CAT(leaprunSystem_, __LINE__) = \
        ::leaprun::SystemRegistry::add<S>(#S)

}  // namespace leaprun
