/*
 * Runs each prompt as a routine started on entry, which slows the game, waits for the awaited
 * action and restores the speed. Leaving the zone stops the routine and does the clean-up itself,
 * since the routine may be cut off in mid-wait. isWorking marks a visit and isDone a completed
 * jump or slide; together they decide whether the gated button is locked again.
 */
#include "objects/slow_motion_heper.h"

#include <cmath>

#include "objects/rebirth_copy.h"
#include "platform/core/log.h"
#include "platform/core/component_type.h"
#include "platform/physics/collider.h"
#include "player/controller_input.h"

namespace leaprun {

LEAPRUN_COMPONENT(SlowMotionHeper);

namespace {
PlayerController* currentPlayer() {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->Player() : nullptr;
}
}  // namespace

void SlowMotionHeper::messages(MessageTable<SlowMotionHeper>& m) {
    m("OnPlayerReborn", &SlowMotionHeper::OnPlayerReborn);
}

void SlowMotionHeper::onStart() {
    showHint(false);
    // The gated action stays unavailable until the zone enables it.
    if (activeButton) setButton(false, false);
}

void SlowMotionHeper::onEnable() {
    // Rebirth matters here only for locking the gated button, so zones without one do not
    // subscribe.
    if (activeButton) reborn_ = GameManager::playerRebornEvent.add(this, &SlowMotionHeper::OnPlayerReborn);
}

void SlowMotionHeper::onDisable() { GameManager::playerRebornEvent.reset(reborn_); }

void SlowMotionHeper::onTriggerEnter(Collider& other) {
    if (isWorking || other.gameObject() != playerObject()) return;
    routine_ = startRoutine(WorkCo());
}

Task SlowMotionHeper::WorkCo() {
    // Stays set after the routine ends, until exit or rebirth, so the prompt does not restart
    // while the player remains inside.
    isWorking = true;
    showHint(true);
    if (activeWhenPlayer == ACTIVE_WHEN_PLAYER::WallSliding) {
        // Time runs at normal speed until the wall slide begins; waitFor plays no part in this
        // form.
        co_await until([] {
            PlayerController* p = currentPlayer();
            return p && p->isWallSliding;
        });
        setTimeScale(slowTime);
        co_await whilst([] {
            PlayerController* p = currentPlayer();
            return p && p->isWallSliding;
        });
        setTimeScale(1);
        co_return;
    }
    setTimeScale(slowTime);
    switch (waitFor) {
        case WAIT_FOR::AnyKey:
            // A press while the game is paused (the pause button itself) belongs to the menus.
            co_await until([this] { return world().input().anyKeyDown() && world().timeScale() > 0; });
            break;
        case WAIT_FOR::Jump:
            if (activeButton) setButton(true, true);
            // Leaving the ground counts as the jump, so a player already in the air ends the wait
            // at the first check, as does having no player.
            co_await whilst([] {
                PlayerController* p = currentPlayer();
                return p && p->isGrounded;
            });
            // Takes the button's hint away but leaves the button working; isDone then keeps later
            // exits and rebirths from locking it.
            setButton(false, true);
            isDone = true;
            break;
        case WAIT_FOR::Slide:
            if (activeButton) setButton(true, true);
            co_await until([] {
                PlayerController* p = currentPlayer();
                return p && p->isSliding;
            });
            setButton(false, true);
            isDone = true;
            break;
    }
    setTimeScale(1);
}

void SlowMotionHeper::onTriggerExit(Collider& other) {
    if (other.gameObject() != playerObject()) return;
    showHint(false);
    setTimeScale(1);
    stopRoutine(routine_);
    // Must come before isWorking is cleared, because the lock applies only while it is set.
    lockButtonIfUndone();
    isWorking = false;
}

void SlowMotionHeper::OnPlayerReborn() {
    // The hint, the time scale and a routine still waiting are left to the next entry or exit.
    lockButtonIfUndone();
    isWorking = false;
}

void SlowMotionHeper::lockButtonIfUndone() {
    if (activeButton && isWorking && !isDone) setButton(false, false);
}

void SlowMotionHeper::showHint(bool shown) {
    if (GameObject* hint = activeObj.get()) hint->setActive(shown);
}

void SlowMotionHeper::setTimeScale(float scale) {
    // Written as a negated comparison so that NaN is rejected along with negative values. A
    // rejected scale leaves the current one in force; 0 is accepted.
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::warning(str("SlowMotionHeper on ", gameObject()->path(), ": slowTime ", scale, " is not a time scale"));
        return;
    }
    world().setTimeScale(scale);
}

void SlowMotionHeper::setButton(bool active, bool allowWork) {
    ControllerInput* input = ControllerInput::Instance.get();
    if (!input) return;
    // With AnyKey neither branch applies, so activeButton then gates nothing.
    if (waitFor == WAIT_FOR::Jump) input->SetJumpButton(active, allowWork);
    else if (waitFor == WAIT_FOR::Slide) input->SetSlideButton(active, allowWork);
}

}  // namespace leaprun
