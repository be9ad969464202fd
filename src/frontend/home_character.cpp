#include "frontend/home_character.h"

#include "level/character_holder.h"
#include "level/global_value.h"
#include "platform/animation/animator.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace leaprun {

LEAPRUN_COMPONENT(HomeCharacter);

namespace {
// The template the game manager will spawn: the one with the picked playerID, the first while none is.
PlayerController* pickedTemplate() {
    CharacterHolder* holder = CharacterHolder::Instance.get();
    if (!holder) return nullptr;
    const int id = GlobalValue::ChooseCharacterID();
    for (const Ref<PlayerController>& ref : holder->Characters)
        if (PlayerController* character = ref.get(); character && (id == 0 || character->playerID == id)) return character;
    return nullptr;
}

GameObject* childNamed(GameObject* parent, std::string_view name) {
    for (GameObject* child : parent->children())
        if (child->name() == name) return child;
    return nullptr;
}
}  // namespace

void HomeCharacter::onCreate() {
    PlayerController* character = pickedTemplate();
    GameObject* body = character ? childNamed(character->gameObject(), "Body") : nullptr;
    if (!body) {
        Log::warning(str(gameObject()->path(), ": no character template with a \"Body\" to show"));
        return;
    }
    playerID = character->playerID;
    world().instantiate(body, gameObject())->setName("Body");
    if (const Animator* shape = character->gameObject()->getComponent<Animator>(); shape && !gameObject()->getComponent<Animator>())
        gameObject()->addComponent<Animator>()->controller = shape->controller;
}

void HomeCharacter::onStart() {
    if (Animator* animator = gameObject()->getComponent<Animator>()) {
        animator->setBool("isGrounded", true);
        animator->setFloat("speed", speed);
    }
}

}  // namespace leaprun
