/*
 * Adds amount to the saved coin balance through collectOnce, whose isUsed flag keeps a repeated
 * contact from paying twice.
 */
#include "objects/item_coin.h"

#include "level/global_value.h"
#include "objects/collect_once.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemCoin);

void ItemCoin::OnContactPlayer() {
    collectOnce(*this, isUsed, collectedFX, sound, AfterCollect::Destroy,
                [&] { GlobalValue::SavedCoins(GlobalValue::SavedCoins() + amount); });
}

}  // namespace leaprun
