#pragma once
// Pages through the strip of character cards with next and previous buttons, one page per step, and
// marks the current page with a row of dots. The buttons are pressable only where there is a page to
// go to.
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace leaprun {

class CharacterSwitch final : public Behaviour {
public:
    Ref<UiRect> BlockLevel;  // the strip of pages, moved sideways
    int howManyBlocks = 3;
    float step = 720;        // width of a page
    std::vector<Ref<UiImage>> Dots;
    float newPosX = 0;
    int currentPos = 0;
    Asset<SoundClip> music;
    Ref<UiButton> btnNext;
    Ref<UiButton> btnPre;
    bool allowPressButton = true;

    template <class V>
    void visit(V& v) {
        v("BlockLevel", BlockLevel);
        v("howManyBlocks", howManyBlocks);
        v("step", step);
        v("Dots", Dots);
        v.runtime("newPosX", newPosX);
        v.runtime("currentPos", currentPos);
        v("music", music);
        v("btnNext", btnNext);
        v("btnPre", btnPre);
        v.runtime("allowPressButton", allowPressButton);
    }
    static void messages(MessageTable<CharacterSwitch>& m);

    void onEnable() override;
    void onStart() override;

    void Next();
    void Pre();
    // Jumps to page `world`, counted from 1.
    void SetCurrentWorld(int world);
    void SetMapPosition();

private:
    void SetDots();
    void NextCo();
    void PreCo();
    float lastPageX() const { return -step * static_cast<float>(howManyBlocks - 1); }
    float clampX(float x) const;
};

}  // namespace leaprun
