#pragma once
// Puts its whole object back as it was at the first frame on every rebirth of the player: a fresh
// copy taken then replaces whatever the object and its children did during play.
#include "level/game_manager.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class ResetObjectOnPlayerDead final : public Behaviour {
public:
    Ref<GameObject> cloneObj;  ///< runtime: the inactive fresh copy made at the first frame

    template <class V>
    void visit(V& v) {
        v.runtime("cloneObj", cloneObj);
    }
    static void messages(MessageTable<ResetObjectOnPlayerDead>& m);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

    void OnPlayerReborn();

private:
    OnPlayerReborn::Token reborn_;
};

}  // namespace leaprun
