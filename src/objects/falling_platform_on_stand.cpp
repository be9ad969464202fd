#include "objects/falling_platform_on_stand.h"

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(FallingPlatformOnStand);

void FallingPlatformOnStand::onStart() {
    m_rig = getComponent<Rigidbody>();
    originalPos = position();
    originalRot = gameObject()->rotation().toEuler();
}

void FallingPlatformOnStand::OnPlayerStandOn() {
    if (isWorking) return;  // called every grounded frame: one sequence at a time
    startRoutine(DropCo());
}

Task FallingPlatformOnStand::DropCo() {
    isWorking = true;
    co_await seconds(delay);
    if (Rigidbody* rig = m_rig.get()) rig->setKinematic(false);
    co_await seconds(respawnAfterTime);
    gameObject()->setPositionAndRotation(originalPos, Quat::euler(originalRot));
    if (Rigidbody* rig = m_rig.get()) {
        rig->setVelocity({});  // the next drop starts from rest, not at the speed this one reached
        rig->setKinematic(true);
    }
    isWorking = false;
}

}  // namespace leaprun
