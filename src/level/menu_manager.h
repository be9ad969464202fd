#pragma once
// The level's user interface: the heads-up display during play (coins, lives, level title, progress
// towards the finish, star slots), the panels that follow the outcomes the game manager reports
// (continue offer, game over, finish) in place of the display, the pause panel, the start and die
// popups, the sound and music switches and the buttons that leave the level. Every delay is a delayed
// call on game time, so nothing fires while the game is paused.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class MenuManager final : public Behaviour {
public:
    static inline Ref<MenuManager> Instance;

    // Panels are shown by activating them and hidden by deactivating them.
    Ref<GameObject> uI;              // heads-up display shown during play
    Ref<GameObject> gameOver;
    Ref<GameObject> finish;
    Ref<GameObject> pauseUI;
    Ref<GameObject> askForContinue;  // carries the continue popup
    Ref<GameObject> LoadingUI;       // covers the level while another scene loads
    Ref<GameObject> startPopUp;      // shown 0.2 s after the level opens
    Ref<GameObject> diePopUp;        // shown when the character has been placed for the third time
    std::vector<Ref<UiText>> txtStars;   // coin counters, despite the name: "x" and the balance
    std::vector<Ref<UiText>> txtLives;
    std::vector<Ref<UiText>> txtLevels;  // level titles
    std::vector<Ref<GameObject>> butNext;  // next-level buttons of the finish and game-over panels
    Ref<UiSlider> progressSlider;
    float startPos = 0;   // x of the character when the level opened
    float finishPos = 0;  // x of the finish; 0 when the level has none
    Ref<UiImage> star1;
    Ref<UiImage> star2;
    Ref<UiImage> star3;
    Color collectColor{1, 0.92156863f, 0.015686275f, 1};  // tint of a collected star slot
    bool isCollectStar1 = false;
    bool isCollectStar2 = false;
    bool isCollectStar3 = false;
    Ref<UiImage> soundImage;  // optional icons of the switches
    Ref<UiImage> musicImage;
    Asset<Picture> soundImageOn;
    Asset<Picture> soundImageOff;
    Asset<Picture> musicImageOn;
    Asset<Picture> musicImageOff;

    template <class V>
    void visit(V& v) {
        v("uI", uI);
        v("gameOver", gameOver);
        v("finish", finish);
        v("pauseUI", pauseUI);
        v("askForContinue", askForContinue);
        v("LoadingUI", LoadingUI);
        v("startPopUp", startPopUp);
        v("diePopUp", diePopUp);
        v("txtStars", txtStars);
        v("txtLives", txtLives);
        v("txtLevels", txtLevels);
        v("butNext", butNext);
        v("progressSlider", progressSlider);
        v.runtime("startPos", startPos);
        v.runtime("finishPos", finishPos);
        v("star1", star1);
        v("star2", star2);
        v("star3", star3);
        v("collectColor", collectColor);
        v.runtime("isCollectStar1", isCollectStar1);
        v.runtime("isCollectStar2", isCollectStar2);
        v.runtime("isCollectStar3", isCollectStar3);
        v("soundImage", soundImage);
        v("musicImage", musicImage);
        v("soundImageOn", soundImageOn);
        v("soundImageOff", soundImageOff);
        v("musicImageOn", musicImageOn);
        v("musicImageOff", musicImageOff);
    }
    static void messages(MessageTable<MenuManager>& m);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onFocusChanged(bool focused) override;

    // Star 1, 2 or 3 shows as collected; other IDs are ignored.
    void CollectStar(int ID);
    void ShowAskForContinue();  // the continue offer in 1 s
    void GameOver();            // the game-over panel in 1 s
    void Finish();              // the finish panel in 2 s
    void Continue();
    void Restart();
    void NextLevel();
    void Home();
    void Pause(bool pause);
    void TurnSound();
    void TurnMusic();
    void showStartPopUp();

private:
    // The delayed steps.
    void FinishCo();
    void GameOverCo();
    void ShowAskForContinueCo();
    void showDiePopup();

    void updateHud();
    void showEndPanel(const Ref<GameObject>& panel);
    bool offersNextLevel() const;
    void tintStar(const Ref<UiImage>& slot) const;
    void showSwitches() const;
    void pauseFromDevice();
    bool loadBehindCover(const std::string& scene);  // false: nothing loads, the cover is down again
};

}  // namespace leaprun
