/*
 * Links a star to the progress stored under its ID and the level being played. At start that
 * record decides whether the star removes itself; on contact the record is written and the menu
 * told.
 */
#include "objects/item_star.h"

#include "level/global_value.h"
#include "level/menu_manager.h"
#include "objects/collect_once.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemStar);

namespace {
void markOnMenu(int id) {
    if (MenuManager* menu = MenuManager::Instance.get()) menu->CollectStar(id);
    else Log::info("ItemStar: no MenuManager, CollectStar skipped");
}
}  // namespace

void ItemStar::onStart() { CheckCollected(); }

void ItemStar::CheckCollected() {
    if (!GlobalValue::IsScrollLevelAte(ID, GlobalValue::levelPlaying)) return;
    markOnMenu(ID);
    // Leaves directly rather than through finishCollect, so a star from an earlier run gives no
    // sound or effect.
    world().destroy(gameObject());
}

void ItemStar::OnContactPlayer() {
    collectOnce(*this, isCollected, collectedFX, sound, AfterCollect::Destroy, [&] {
        // The special level -1 keeps no stars, so they are there again next time.
        if (GlobalValue::levelPlaying != -1) GlobalValue::SetScrollLevelAte(ID, GlobalValue::levelPlaying);
        markOnMenu(ID);
    });
}

}  // namespace leaprun
