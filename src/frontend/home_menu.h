#pragma once
// The home screen: the home panel with its way into every other screen (level select, characters,
// settings, shop), the sound and music switches, and the loads of a level or of the test-feature level.
// Opening a panel leaves the others as they are; each closes with its own button or the back action.
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_image.h"

namespace leaprun {

inline constexpr const char* kTestFeatureScene = "Test All Features";

class HomeMenu final : public Behaviour {
public:
    static inline Ref<HomeMenu> Instance;

    Ref<GameObject> UI;          // the home panel
    Ref<GameObject> LevelUI;     // the level select
    Ref<GameObject> LoadingUI;   // covers the screen while a level loads
    Ref<GameObject> SettingsUI;
    Ref<GameObject> ShopUI;
    Ref<GameObject> CharactersUI;  // the character cards
    Ref<UiImage> soundImage;     // optional icons of the switches
    Ref<UiImage> musicImage;
    Asset<Picture> soundImageOn;
    Asset<Picture> soundImageOff;
    Asset<Picture> musicImageOn;
    Asset<Picture> musicImageOff;

    template <class V>
    void visit(V& v) {
        v("UI", UI);
        v("LevelUI", LevelUI);
        v("LoadingUI", LoadingUI);
        v("SettingsUI", SettingsUI);
        v("ShopUI", ShopUI);
        v("CharactersUI", CharactersUI);
        v("soundImage", soundImage);
        v("musicImage", musicImage);
        v("soundImageOn", soundImageOn);
        v("soundImageOff", soundImageOff);
        v("musicImageOn", musicImageOn);
        v("musicImageOff", musicImageOff);
    }
    static void messages(MessageTable<HomeMenu>& m);

    void onCreate() override;
    void onStart() override;

    void ShowLevelUI(bool open);
    void ShowSettings(bool open);
    void ShowShop(bool open);
    void ShowCharacters(bool open);
    // The play button: the newest open level that has a scene.
    void Play();
    // Loads "Level " + GlobalValue::levelPlaying behind the loading cover.
    void LoadLevel();
    // The test-feature level, after a rewarded video that was watched to the end.
    void LoadTestFeatureScene();
    void TurnSound();
    void TurnMusic();
    // Back on the home panel: the host's exit dialog, as a phone player expects of the first screen.
    void Exit();

private:
    void showPanel(const Ref<GameObject>& panel, bool open);
    void showSwitches() const;
};

}  // namespace leaprun
