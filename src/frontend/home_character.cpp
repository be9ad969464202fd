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

void HomeCharacter::onCreate() { show(pickedTemplate()); }

// A card picked while the home screen is up changes who runs here at once, not at the next visit.
void HomeCharacter::onUpdate() {
    PlayerController* character = pickedTemplate();
    if ((character ? character->playerID : -1) != followed_) show(character);
}

void HomeCharacter::show(PlayerController* character) {
    followed_ = character ? character->playerID : -1;
    if (GameObject* old = model_.get()) world().destroy(old);
    model_ = nullptr;
    playerID = -1;
    GameObject* body = character ? childNamed(character->gameObject(), "Body") : nullptr;
    if (!body) {
        Log::warning(str(gameObject()->path(), ": no character template with a \"Body\" to show"));
        return;
    }
    GameObject* model = world().createObject("Model", gameObject());
    world().instantiate(body, model)->setName("Body");
    if (const Animator* shape = character->gameObject()->getComponent<Animator>()) {
        Animator* animator = model->addComponent<Animator>();
        animator->controller = shape->controller;
        animator->setBool("isGrounded", true);
        animator->setFloat("speed", speed);
    }
    model_ = model;
    playerID = character->playerID;
}

}  // namespace leaprun
