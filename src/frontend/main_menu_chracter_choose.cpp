/*
 * Runs a character card from locked to bought to picked. The start settles whether the card is
 * open; after that each frame redraws its label from the stored pick, so picking one card relabels
 * the others with no call between them. Pick passes a locked card on to Unlock, which takes the
 * coins and leaves the rest to DoUnlock.
 */
#include "frontend/main_menu_chracter_choose.h"

#include "level/global_value.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace leaprun {

LEAPRUN_COMPONENT(MainMenu_ChracterChoose);

namespace {
constexpr Color kPicked{0, 0, 1, 1};
constexpr Color kPickable{0, 0, 0, 1};

// The card picked last; 1 while nothing has been picked.
int pickedCard() { return PreferenceStore::current().getInt(GlobalValue::ChoosenCharacterID, 1); }
}  // namespace

void MainMenu_ChracterChoose::messages(MessageTable<MainMenu_ChracterChoose>& m) {
    m("Pick", &MainMenu_ChracterChoose::Pick);
    m("Unlock", &MainMenu_ChracterChoose::Unlock);
}

void MainMenu_ChracterChoose::onStart() {
    soundManager = world().findObjectOfType<SoundManager>();
    isUnlock = unlockDefault || GlobalValue::IsCharUnlocked(characterID);
    if (GameObject* tag = UnlockButton.get()) tag->setActive(!isUnlock);
    if (UiText* text = pricetxt.get()) text->text = std::to_string(price);
}

void MainMenu_ChracterChoose::onUpdate() {
    // A locked card's state text stays as the scene set it.
    if (!isUnlock) return;
    UiText* text = state.get();
    if (!text) return;
    const bool picked = pickedCard() == characterID;
    text->color = picked ? kPicked : kPickable;
    const char* label = picked ? "已经选择" : "选择";
    if (text->text != label) text->text = label;
}

void MainMenu_ChracterChoose::Pick() {
    SoundManager::Click();
    if (!isUnlock) {
        Unlock();
        return;
    }
    // The card number drives the labels, the playerID the character; without a template the latter
    // keeps its earlier value.
    PreferenceStore::current().setInt(GlobalValue::ChoosenCharacterID, characterID);
    if (const PlayerController* player = character.get()) GlobalValue::ChooseCharacterID(player->playerID);
    else Log::error(str(gameObject()->path(), ": the card has no character template; the pick spawns nothing new"));
}

void MainMenu_ChracterChoose::Unlock() {
    const int coins = GlobalValue::SavedCoins();
    // An exact balance is enough: 500 coins at a price of 500 leave 0, while 499 buy nothing.
    if (coins < price) return;
    GlobalValue::SavedCoins(coins - price);
    DoUnlock();
}

void MainMenu_ChracterChoose::DoUnlock() {
    // The stored unlock is what onStart reads next time; isUnlock opens the card at once.
    GlobalValue::UnlockChar(characterID);
    isUnlock = true;
    if (GameObject* tag = UnlockButton.get()) tag->setActive(false);
    if (SoundManager* sound = soundManager.get()) SoundManager::PlaySfx(sound->soundPurchased);
}

}  // namespace leaprun
