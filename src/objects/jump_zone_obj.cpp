/*
 * Looks up the zone's renderer and animator once at start; SetState and SetStateJump, also
 * registered as messages, then drive its look and sound.
 */
#include "objects/jump_zone_obj.h"

#include "level/sound_manager.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(JumpZoneObj);

void JumpZoneObj::messages(MessageTable<JumpZoneObj>& m) {
    m("SetState", &JumpZoneObj::SetState);
    m("SetStateJump", &JumpZoneObj::SetStateJump);
}

void JumpZoneObj::onStart() {
    meshRenderer = gameObject()->getComponentInChildren<MeshRenderer>();
    anim = gameObject()->getComponentInChildren<Animator>();
    if (GameObject* helper = activeHelperObj.get()) helper->setActive(false);
    // Applies the inactive colour; the renderer lookup above must come first, or the surface would
    // be skipped.
    SetState(false);
}

void JumpZoneObj::SetState(bool active) {
    if (MeshRenderer* surface = meshRenderer.get()) surface->setColor(active ? activeColor : inActiveColor);
    // Once shown the marker stays: leaving never hides it again.
    if (GameObject* helper = activeHelperObj.get(); active && helper) helper->setActive(true);
}

// Leaves colour and marker alone; the sound is requested even without an animator.
void JumpZoneObj::SetStateJump() {
    SoundManager::PlaySfx(sound);
    if (Animator* a = anim.get()) a->setTrigger("work");
}

}  // namespace leaprun
