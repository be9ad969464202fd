#pragma once
// One button of the level select: its level is the number its object is named by (LevelManagerUI), and
// at its first frame it shows that level locked, or open with the stars collected in it, the newest
// open level standing out. Only a level whose scene exists is offered.
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class MainMenu_Level final : public Behaviour {
public:
    int levelNumber = 1;  // from the object's name at the first frame
    Ref<GameObject> starGroup;
    Ref<GameObject> star1;
    Ref<GameObject> star2;
    Ref<GameObject> star3;
    Ref<UiText> TextLevel;
    Ref<GameObject> Locked;
    Ref<GameObject> backgroundNormal;    // an open level other than the newest, and a locked one
    Ref<GameObject> backgroundInActive;  // the newest open level (LevelHighest)

    template <class V>
    void visit(V& v) {
        v.runtime("levelNumber", levelNumber);
        v("starGroup", starGroup);
        v("star1", star1);
        v("star2", star2);
        v("star3", star3);
        v("TextLevel", TextLevel);
        v("Locked", Locked);
        v("backgroundNormal", backgroundNormal);
        v("backgroundInActive", backgroundInActive);
    }
    static void messages(MessageTable<MainMenu_Level>& m);

    void onStart() override;

    void LoadScene();

private:
    void setInteractable(bool interactable) const;
};

}  // namespace leaprun
