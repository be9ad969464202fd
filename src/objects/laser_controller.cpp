#include "objects/laser_controller.h"

#include "level/game_manager.h"
#include "level/sound_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(LaserController);

namespace {
constexpr float kWarningTime = 1;  // s between a group's warning and its firing
constexpr float kRemoveAfterStop = 2;

void showAll(const std::vector<Ref<GameObject>>& objects, bool shown) {
    for (const Ref<GameObject>& ref : objects)
        if (GameObject* o = ref.get()) o->setActive(shown);
}

bool gameIsOver() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->gameState == GameState::GameOver;
}
}  // namespace

void LaserController::messages(MessageTable<LaserController>& m) {
    m("Working", &LaserController::Working);
    m("Stop", &LaserController::Stop);
    m("Disable", &LaserController::Disable);
}

template <class Step>
void LaserController::forEachBeam(Step step) {
    for (LightningGroup& group : lightningGroup)
        for (Ref<LaserTrap>& ref : group.trapGroup)
            if (LaserTrap* beam = ref.get()) step(*beam);
}

void LaserController::onStart() { showAll(Traps, false); }

void LaserController::onEnable() { reborn_ = GameManager::playerRebornEvent.add(this, &LaserController::OnPlayerReborn); }

void LaserController::onDisable() {
    GameManager::playerRebornEvent.reset(reborn_);
    sequenceRunning_ = false;  // deactivation stops the routine
}

void LaserController::Working() {
    if (isWorking) return;
    showAll(Traps, true);
    isWorking = true;
    currentGroup = 0;
    sequenceRunning_ = true;
    sequence_ = startRoutine(firingSequence());
    forEachBeam([](LaserTrap& beam) { beam.MoveIn(); });
}

void LaserController::onLateUpdate() {
    if (!isWorking) return;
    Camera* camera = Camera::main(world());
    if (!camera) return;
    setPosition({camera->gameObject()->position().x, position().y, 0});
}

Task LaserController::firingSequence() {
    for (;;) {
        if (currentGroup >= static_cast<int>(lightningGroup.size())) {
            sequenceRunning_ = false;
            Stop();
            co_return;
        }
        // A copy: the group's beams and timings stay as they were when it began.
        const LightningGroup group = lightningGroup[static_cast<size_t>(currentGroup)];
        ++currentGroup;
        co_await seconds(group.delay);
        for (const Ref<LaserTrap>& ref : group.trapGroup) {
            if (LaserTrap* beam = ref.get()) beam->Warning();
            SoundManager::PlaySfx(warningSound);
        }
        co_await seconds(kWarningTime);
        for (const Ref<LaserTrap>& ref : group.trapGroup) {
            if (LaserTrap* beam = ref.get()) beam->DoLightning(group.timeLightning);
            SoundManager::PlaySfx(laserSound);
        }
        co_await seconds(group.timeLightning);
        for (const Ref<LaserTrap>& ref : group.trapGroup)
            if (LaserTrap* beam = ref.get()) beam->StopLightning();
        // After a death no further group fires; the controller stays as it is.
        if (gameIsOver()) {
            sequenceRunning_ = false;
            co_return;
        }
    }
}

void LaserController::Stop() {
    stopAllRoutines();
    sequenceRunning_ = false;
    forEachBeam([](LaserTrap& beam) { beam.MoveOut(); });
    invoke("Disable", kRemoveAfterStop);
}

void LaserController::Disable() { world().destroy(gameObject()); }

void LaserController::OnPlayerReborn() {
    // A group still under way when the character died would otherwise go on warning and firing at the
    // new character waiting at the checkpoint: the sequence ends as it would have after the game over.
    cutShort();
}

void LaserController::cutShort() {
    if (!sequenceRunning_) return;
    stopRoutine(sequence_);
    sequenceRunning_ = false;
    forEachBeam([](LaserTrap& beam) { beam.StandDown(); });
}

}  // namespace leaprun
