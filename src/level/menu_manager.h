#pragma once
// The level's menus as the game manager and the pickups drive them: the outcome panels (continue
// offer, game over, finish) shown after their delays in place of the heads-up display, the next-level
// buttons, the star slots and the continue. Each delay is a delayed call on game time, so nothing fires
// while the game is paused.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class MenuManager final : public Behaviour {
public:
    static inline Ref<MenuManager> Instance;

    Ref<GameObject> uI;              // heads-up display shown during play
    Ref<GameObject> gameOver;
    Ref<GameObject> finish;
    Ref<GameObject> askForContinue;  // carries the continue popup
    std::vector<Ref<GameObject>> butNext;
    bool isCollectStar1 = false;
    bool isCollectStar2 = false;
    bool isCollectStar3 = false;

    template <class V>
    void visit(V& v) {
        v("uI", uI);
        v("gameOver", gameOver);
        v("finish", finish);
        v("askForContinue", askForContinue);
        v("butNext", butNext);
        v.runtime("isCollectStar1", isCollectStar1);
        v.runtime("isCollectStar2", isCollectStar2);
        v.runtime("isCollectStar3", isCollectStar3);
    }
    static void messages(MessageTable<MenuManager>& m);

    void onCreate() override;

    // Star 1, 2 or 3 shows as collected; other IDs are ignored.
    void CollectStar(int ID);
    void ShowAskForContinue();  // the continue offer in 1 s
    void GameOver();            // the game-over panel in 1 s
    void Finish();              // the finish panel in 2 s
    void Continue();

    // The delayed steps.
    void FinishCo();
    void GameOverCo();
    void ShowAskForContinueCo();

private:
    void showEndPanel(const Ref<GameObject>& panel);
};

}  // namespace leaprun
