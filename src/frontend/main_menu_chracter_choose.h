#pragma once
// One character card: locked with its price in coins until bought, then a card to pick. A press on a
// locked card buys it if the coins suffice (and does not pick it); a press on an open card picks its
// character for every level after. The card's own number (characterID) keeps the unlock and the pick;
// the template's playerID is what the game manager spawns.
#include "level/sound_manager.h"
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"
#include "player/player_controller.h"

namespace leaprun {

class MainMenu_ChracterChoose final : public Behaviour {
public:
    int characterID = 0;
    int price = 0;
    Ref<PlayerController> character;  // one of the character holder's templates
    bool unlockDefault = false;
    Ref<GameObject> UnlockButton;     // the price tag, shown while locked
    Ref<UiText> pricetxt;
    Ref<UiText> state;                // "已经选择" on the picked card, "选择" on the other open ones
    bool isUnlock = false;
    Ref<SoundManager> soundManager;

    template <class V>
    void visit(V& v) {
        v("characterID", characterID);
        v("price", price);
        v("character", character);
        v("unlockDefault", unlockDefault);
        v("UnlockButton", UnlockButton);
        v("pricetxt", pricetxt);
        v("state", state);
        v.runtime("isUnlock", isUnlock);
        v.runtime("soundManager", soundManager);
    }
    static void messages(MessageTable<MainMenu_ChracterChoose>& m);

    void onStart() override;
    void onUpdate() override;

    void Pick();
    void Unlock();

private:
    void DoUnlock();
};

}  // namespace leaprun
