#pragma once
// The save-me offer after a death: spend a heart or watch a rewarded video to continue from the
// checkpoint, before a countdown on real time (it runs on while the game is paused) sends the player
// home. A test level continues at once.
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class Menu_AskSaveMe final : public Behaviour {
public:
    Ref<UiText> timerTxt;          // the seconds left
    int timer = 3;                 // length of the countdown, s
    int watchVideoFreeLives = 3;   // read by nothing: a video continues without adding lives
    Ref<UiButton> btnSaveByHeart;  // interactable while a life is left
    Ref<UiButton> btnWatchVideoAd;

    template <class V>
    void visit(V& v) {
        v("timerTxt", timerTxt);
        v("timer", timer);
        v("watchVideoFreeLives", watchVideoFreeLives);
        v("btnSaveByHeart", btnSaveByHeart);
        v("btnWatchVideoAd", btnWatchVideoAd);
    }
    static void messages(MessageTable<Menu_AskSaveMe>& m);

    void onEnable() override;
    void onDisable() override;

    void SaveByHeart();
    void WatchVideoAd();
    // Abandons the level: home, without a loading cover.
    void Close();

private:
    Task StartCountingDown();
    void stopCountingDown();
    void Continue();

    RoutineHandle countdown_;
};

}  // namespace leaprun
