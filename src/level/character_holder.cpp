/*
 * Keeps one holder across scene loads and looks up the template whose playerID equals the stored
 * character choice.
 */
#include "level/character_holder.h"

#include "level/global_value.h"
#include "platform/core/component_type.h"
#include "platform/core/static_fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(CharacterHolder);

LEAPRUN_STATIC_FIELD(CharacterHolder, dieTimes);
LEAPRUN_STATIC_RESET(CharacterHolder, Instance);

void CharacterHolder::onCreate() {
    // A second holder returns before touching Instance, so the first one stays registered.
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
    world().dontDestroyOnLoad(gameObject());
}

GameObject* CharacterHolder::GetPickedCharacter() {
    const int id = GlobalValue::ChooseCharacterID();
    Log::info(str(id));
    // Counted before the lookup, so a call that finds no template counts too.
    ++dieTimes;
    // ID 0 takes the first slot without comparing playerID; an empty list or slot gives null.
    if (id == 0) {
        PlayerController* first = Characters.empty() ? nullptr : Characters.front().get();
        return first ? first->gameObject() : nullptr;
    }
    for (const Ref<PlayerController>& ref : Characters) {
        PlayerController* character = ref.get();
        if (!character) continue;
        Log::info(str("ID", character->playerID));
        if (character->playerID == id) return character->gameObject();
    }
    return nullptr;
}

}  // namespace leaprun
