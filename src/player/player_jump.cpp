// The character's actions: jumps (ground, wall, jump zone, bounces), the slide, the wall slide with its
// grip time and the fall that follows it, and the jetpack.
#include <cmath>

#include "level/game_manager.h"
#include "level/global_value.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"

namespace leaprun {

namespace {
bool levelIsPlaying() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->gameState == GameState::Playing;
}
}  // namespace

void PlayerController::Jump(float newForce) {
    if (isUsingJetpack || climbingState == ClimbingState::ClimbingLedge || !levelIsPlaying()) return;
    const bool playersJump = newForce == -1;
    wallStickTimeCounter = wallStickTime;
    CapsuleMover* cc = characterController.get();

    if (isWallSliding) {
        if (playersJump) playSfx(soundJump);
        isWallSliding = false;
        horizontalInput = -horizontalInput;  // turn away from the wall
        velocity.x = std::fabs(wallSlidingJumpForce.x) * horizontalInput;
        velocity.y += jumpSpeed(wallSlidingJumpForce.y);
        return;
    }
    if (isGrounded) {
        if (playersJump) playSfx(soundJump);
        if (isSliding) SlideOff();
        isGrounded = false;
        float height = playersJump ? jumpHeightMax : newForce;
        velocity.y += jumpSpeed(height);
        if (cc) velocity.x = cc->velocity().x;
        moveBy(velocity);
        return;
    }
    if (isInJumpZone) {
        if (playersJump) playSfx(soundJump);
        velocity.y = jumpSpeed(jumpHeightMax);
        if (cc) velocity.x = cc->velocity().x;
        moveBy(velocity);
        isInJumpZone = false;
        world().setTimeScale(1);
    }
    // No jump in mid-air.
}

void PlayerController::SlideOn() {
    if (climbingState == ClimbingState::ClimbingLedge || !levelIsPlaying() || !isGrounded || isSliding ||
        isUsingJetpack)
        return;
    playSfx(soundSlide);
    isSliding = true;
    if (CapsuleMover* cc = characterController.get()) {
        // The capsule keeps its foot on the character position and shrinks from the top.
        cc->height = slidingCapsultHeight;
        cc->center = {cc->center.x, slidingCapsultHeight * 0.5f, cc->center.z};
    }
    // Never cancelled: an early end by a jump leaves it pending, and it may end a later slide early.
    invoke("SlideOff", slidingTime);
}

void PlayerController::SlideOff() {
    if (!isSliding || isUsingJetpack || climbingState == ClimbingState::ClimbingLedge) return;
    if (CapsuleMover* cc = characterController.get()) {
        cc->height = originalCharHeight;
        cc->center = {cc->center.x, originalCharCenterY, cc->center.z};
    }
    isSliding = false;
}

bool PlayerController::isWallAHead() {
    CapsuleMover* cc = characterController.get();
    if (!cc) return false;
    RaycastHit hit;
    return Physics::sphereCast(position() + Vec3{0, cc->height * 0.5f, 0}, cc->radius, facingDirection(), hit, 0.1f, layerAsWall);
}

void PlayerController::CheckWallSliding() {
    isWallSliding = false;
    if (!isWallAHead()) return;
    velocity.x = 0;
    if (isFallingAndDie) return;
    if (isGrounded || isDead) {
        HitAndDie();  // running into a wall on the ground kills
        return;
    }
    isWallSliding = true;
    wallStickTimeCounter -= deltaTime();
    if (wallStickTimeCounter < 0) {
        isWallSliding = false;
        startRoutine(FallThenDieCo());
    }
}

Task PlayerController::FallThenDieCo() {
    isFallingAndDie = true;
    while (!isGrounded) co_await nextFrame();
    HitAndDie();
}

void PlayerController::ActiveJetpack(bool active) {
    isUsingJetpack = active;
    if (GameObject* jetpack = jetpackObj.get()) jetpack->setActive(active);
}

void PlayerController::UpdateJetPackStatus() {
    const bool thrusting = world().input().anyKey();
    for (Ref<ParticleEmitter>& ref : jetpackEmission) {
        if (ParticleEmitter* emitter = ref.get()) emitter->setEmitting(thrusting);
        // Set once per emitter visited: without exhaust effects the sound stays at volume 0.
        if (SoundEmitter* sound = jetpackAScr.get())
            sound->volume = (thrusting && GlobalValue::isSound) ? jetpackSoundVolume : 0.0f;
    }
}

}  // namespace leaprun
