#pragma once
// The end every pickup shares: taken once, its own effect, then the effect template copied where it
// was, its sound, and it leaves the level.
#include "platform/audio/sound_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref_field.h"

namespace leaprun {

enum class AfterCollect { Destroy, Deactivate };

void finishCollect(Component& item, const Ref<GameObject>& collectedFX, const Asset<SoundClip>& sound,
                   AfterCollect after);

// `collected` guards against a second contact in the frame the item goes; the first one runs `effect`.
template <class Effect>
void collectOnce(Component& item, bool& collected, const Ref<GameObject>& collectedFX, const Asset<SoundClip>& sound,
                 AfterCollect after, Effect&& effect) {
    if (collected) return;
    collected = true;
    effect();
    finishCollect(item, collectedFX, sound, after);
}

}  // namespace leaprun
