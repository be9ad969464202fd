#pragma once
// Keeps its target objects hidden (as its own children) until the player enters its trigger volume,
// then shows them. On the player's rebirth it gives way to a fresh copy of itself, targets hidden.
#include <vector>

#include "level/game_manager.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class ObjectActiveTriggerHelper final : public Behaviour {
public:
    std::vector<Ref<GameObject>> target;  ///< shown when the player enters; empty entries skipped
    bool isWorked = false;                ///< runtime: the targets have been shown
    Ref<GameObject> cloneObj;             ///< runtime: the inactive fresh copy made at the first frame

    template <class V>
    void visit(V& v) {
        v("target", target);
        v.runtime("isWorked", isWorked);
        v.runtime("cloneObj", cloneObj);
    }
    static void messages(MessageTable<ObjectActiveTriggerHelper>& m);

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(Collider& other) override;

    void OnPlayerReborn();

private:
    OnPlayerReborn::Token reborn_;
};

}  // namespace leaprun
