/*
 * Empties the preference store before it loads the active scene again, so that whatever the new
 * scene reads from the store at its start is already gone.
 */
#include "level/reset_data.h"

#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace leaprun {

LEAPRUN_COMPONENT(ResetData);

void ResetData::messages(MessageTable<ResetData>& m) { m("Reset", &ResetData::Reset); }

void ResetData::Reset() {
    PreferenceStore::current().deleteAll();
    SoundManager::Click();
    world().loadScene(world().activeSceneIndex(), true);
    Log::info("RESETED ALL DATA!");
}

}  // namespace leaprun
