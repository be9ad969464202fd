/*
 * On player contact, reads the saved lives, adds amount and writes them back; isUsed makes
 * collectOnce ignore further contacts.
 */
#include "objects/item_heart.h"

#include "level/global_value.h"
#include "objects/collect_once.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemHeart);

void ItemHeart::OnContactPlayer() {
    collectOnce(*this, isUsed, collectedFX, sound, AfterCollect::Destroy,
                [&] { GlobalValue::SavedLive(GlobalValue::SavedLive() + amount); });
}

}  // namespace leaprun
