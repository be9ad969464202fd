/*
 * Drives the character each frame: the movement step smooths the run speed, probes the ground,
 * applies gravity or wall sliding, tests for hazards, moves the capsule and then reads input. The
 * steps communicate through velocity, isGrounded and groundHit, so their order matters. onStart
 * must come first because it caches the mover and animator; steps that need either one are skipped
 * while it is missing.
 */
#include "player/player_controller.h"

#include <cmath>
#include <utility>

#include "level/game_manager.h"
#include "level/sound_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics.h"
#include "player/smooth_damp.h"

namespace leaprun {

// The strings are the names that senders use, so they must stay the same when a method is renamed.
void PlayerController::messages(MessageTable<PlayerController>& m) {
    m("Play", &PlayerController::Play);
    m("Jump", &PlayerController::Jump);
    m("SlideOn", &PlayerController::SlideOn);
    m("SlideOff", &PlayerController::SlideOff);  // the delayed end of a slide
    m("ActiveJetpack", &PlayerController::ActiveJetpack);
    m("Victory", &PlayerController::Victory);
    m("Die", &PlayerController::Die);
    m("FootStep", &PlayerController::FootStep);
}

void PlayerController::onStart() {
    warnAboutTuning();
    Vec3 p = position();
    setPosition({p.x, p.y, 0});
    characterController = getComponent<CapsuleMover>();
    anim = getComponent<Animator>();
    gameObject()->setRotation(Quat::lookRotation({horizontalInput, 0, 0}, Vec3::up()));
    if (CapsuleMover* cc = characterController.get()) {
        originalCharHeight = cc->height;
        originalCharCenterY = cc->center.y;
    }
    GameObject* jetpack = jetpackObj.get();
    if (jetpack) jetpack->setActive(false);
    // Makes the start the first checkpoint, provided SetCheckPoint's downward ray finds ground
    // below it.
    SetCheckPoint(position());
    if (jetpack) {
        // Sounds whenever the jetpack object is active, silent (volume 0) until the first thrust.
        SoundEmitter* emitter = jetpack->addComponent<SoundEmitter>();
        emitter->clip = jetpackSound;
        emitter->volume = 0;
        emitter->loop = true;
        emitter->playOnActivation = true;
        jetpackAScr = emitter;
    }
}

void PlayerController::Play() { isPlaying = true; }

void PlayerController::onUpdate() {
    // During a ledge climb there is no gravity, collision move or input, but the animator is still
    // updated.
    if (climbingState != ClimbingState::ClimbingLedge) movementStep();
    HandleAnimation();
    if (isGrounded) {
        isInJumpZone = false;
        wallStickTimeCounter = wallStickTime;
        CheckStandOnEvent();
    }
    ledgeTests();
}

// moveBy requests no z motion, so this removes any sideways drift from other sources before the
// frame is drawn.
void PlayerController::onLateUpdate() {
    Vec3 p = position();
    if (p.z != 0) setPosition({p.x, p.y, 0});
}

void PlayerController::movementStep() {
    const float dt = deltaTime();
    gameObject()->setRotation(Quat::lookRotation({horizontalInput, 0, 0}, Vec3::up()));

    float targetSpeed = (isSliding || isWallSliding) ? 0.0f : moveSpeed * horizontalInput;
    // The smoothing time follows the grounded flag as the previous frame (or a jump since) left it.
    velocity.x = SmoothDamp(velocity.x, targetSpeed, velocityXSmoothing, smoothingTime(), dt);

    CheckGround();
    bool landed = false;
    if (isGrounded) {
        GameObject* ground = groundHit.gameObject.get();
        if (ground && ground->compareTag("Deadzone")) HitAndDie();
        if (isGrounded && velocity.y < 0) {
            // Clear the fall speed before CheckEnemy and CheckSpring: both can call Jump, and
            // clearing it afterwards would cancel the bounce.
            velocity.y = 0;
            lastJumpZoneObj.reset();
            CheckEnemy();
            CheckSpring();
            landed = true;
        }
    }
    // Gravity is skipped on a landing frame. At rest the two cases alternate: with gravity -30 and
    // a 0.02 s frame, velocity.y goes from 0 to -0.6, and the next grounded frame counts as a
    // landing and clears it again.
    if (!landed) {
        if (isWallSliding) velocity.y = -wallSlidingSpeed;
        else velocity.y += gravity * dt;
    }

    // Stops the run only; vertical motion continues, so a waiting or dead character still falls to
    // the ground.
    if (!isPlaying || isDead || isFallingAndDie) velocity.x = 0;
    if (!isUsingJetpack) CheckWallSliding();
    if (!isSliding && !isWallSliding) CheckHitHead();
    CheckEnemyAHead();

    // A copy, so the slope's vertical part affects this move without building up in velocity.y.
    // CheckLimitPos follows the slope step because it must see the final vertical speed.
    Vec2 v = velocity;
    if (isGrounded && !approxEqual(groundHit.normal, Vec3::up())) v = GetSlopeVelocity(v);
    CheckLimitPos(v);
    moveBy(v);

    // Read after the move, so a jump or thrust first shows in the next frame's displacement.
    CheckInput();
    if (isUsingJetpack) UpdateJetPackStatus();
}

float PlayerController::smoothingTime() const {
    if (!isGrounded) return accelerationTimeAirborne;
    return isSliding ? accelerationTimeGroundedSliding : accelerationTimeGroundedRun;
}

// Casts a sphere down from one unit above the feet, slightly narrower than the capsule so that
// walls alongside are less likely to count as ground. A hit is not enough: with a skinWidth of
// 0.08 the feet may be at most 0.09 above the hit point. At 0.2 groundHit is filled but isGrounded
// stays false, and a rising character keeps the previous groundHit, so test isGrounded first.
void PlayerController::CheckGround() {
    isGrounded = false;
    if (velocity.y > 0.1f) return;  // a rising character is never grounded
    CapsuleMover* cc = characterController.get();
    if (!cc) return;
    Vec3 p = position();
    if (!Physics::sphereCast(p + Vec3{0, 1, 0}, cc->radius * 0.9f, Vec3::down(), groundHit, 1.0f, layerAsGround)) {
        groundHit = RaycastHit{};
        return;
    }
    isGrounded = (p.y - groundHit.point.y) <= cc->skinWidth + 0.01f;
}

Vec2 PlayerController::GetSlopeVelocity(Vec2 v) const {
    // The surface direction n x forward keeps the run speed along the slope; the vertical part is
    // replaced, not added.
    Vec3 along = cross(groundHit.normal, Vec3::forward());
    // For a normal of (-0.6, 0.8, 0), a slope rising to the right, along is (0.8, 0.6, 0). A run
    // speed of 5 becomes (4, 3), still 5 long, and -5 becomes (-4, -3), downhill.
    return {along.x * v.x, along.y * v.x};
}

void PlayerController::CheckLimitPos(Vec2& v) {
    Camera* cam = Camera::main(world());
    if (!cam) return;
    Vec3 p = position();
    Vec3 bottom = cam->screenToWorldPoint({0, 0, 10});
    if (p.y < bottom.y) Die();
    if (v.y > 0) {
        Vec2 screen = cam->screenSize();
        Vec3 top = cam->screenToWorldPoint({screen.x, screen.y, -cam->gameObject()->position().z});
        if (p.y + capsuleHeight() >= top.y) {
            // Clear both values: v stops this frame's move, and velocity stops the climb from
            // resuming in the next.
            v.y = 0;
            velocity.y = 0;
        }
    }
}

void PlayerController::moveBy(Vec2 v) {
    CapsuleMover* cc = characterController.get();
    if (!cc) return;
    const float dt = deltaTime();
    cc->move({v.x * dt, v.y * dt, 0});
}

void PlayerController::CheckInput() {
    Input& in = world().input();
    if (!isUsingJetpack) {
        if (in.actionPressed(InputAction::Jump)) Jump(-1);
        if (in.actionPressed(InputAction::Slide)) SlideOn();
    } else if (in.anyKey()) {
        // Gravity was already added in this step, so the net change is the sum: jetForce 50
        // against gravity -30 climbs at 20 per second squared.
        velocity.y += jetForce * deltaTime();
    }
}

// The parameter names must match the animator's exactly, including the space in "height speed".
void PlayerController::HandleAnimation() {
    Animator* a = anim.get();
    if (!a) return;
    a->setFloat("speed", std::fabs(velocity.x));
    a->setBool("isGrounded", isGrounded);
    a->setFloat("height speed", velocity.y);
    a->setBool("isSliding", isSliding);
    a->setBool("isWallSliding", isWallSliding);
    a->setBool("isDead", isDead);
    a->setBool("isFallingAndDie", isFallingAndDie);
    a->setBool("isUsingJetpack", isUsingJetpack);
}

void PlayerController::ledgeTests() {
    // A dead body grabs nothing: its climb would never play (the death clip holds the animator), so it
    // would hang from the ledge, drop and grab it again for ever instead of falling to the ground.
    if (isDead || isUsingJetpack || climbingState != ClimbingState::None) return;
    // A rising character tests for neither kind of ledge.
    if (isGrounded) CheckLowerLedge();
    else if (velocity.y < 0) CheckLedge();
}

void PlayerController::FootStep() { SoundManager::PlaySfx(soundFootStep, soundFootStepVolume); }

// Solves v * v = 2 * g * h for the take-off speed: gravity -36 and height 2 give 144, so 12.
float PlayerController::jumpSpeed(float height) const {
    // A positive gravity or a negative height has no real take-off speed: no jump rather than NaN.
    float squared = -2.0f * gravity * height;
    return squared > 0 ? std::sqrt(squared) : 0.0f;
}

void PlayerController::warnAboutTuning() const {
    const std::pair<const char*, float> values[] = {
        {"moveSpeed", moveSpeed}, {"gravity", gravity}, {"jumpHeightMax", jumpHeightMax},
        {"slidingTime", slidingTime}, {"slidingCapsultHeight", slidingCapsultHeight},
        {"wallSlidingSpeed", wallSlidingSpeed}, {"wallStickTime", wallStickTime},
        {"horizontalInput", horizontalInput}, {"jetForce", jetForce}};
    for (const auto& [name, value] : values)
        if (!std::isfinite(value)) Log::warning(str("PlayerController on ", gameObject()->path(), ": ", name, " is not a number"));
    // Written as a negation so that a NaN gravity is reported too, since comparisons with NaN are
    // false.
    if (!(gravity < 0))
        Log::warning(str("PlayerController on ", gameObject()->path(), ": gravity ", gravity,
                         " is not negative, so the character cannot jump or fall"));
    if (!getComponent<CapsuleMover>())
        Log::warning(str("PlayerController on ", gameObject()->path(), ": no CapsuleMover, so the character cannot move"));
}

float PlayerController::deltaTime() const { return time().deltaTime; }

// Without a mover the height is 0, so CheckLimitPos compares the feet with the top of the view.
float PlayerController::capsuleHeight() const {
    CapsuleMover* cc = characterController.get();
    return cc ? cc->height : 0.0f;
}

float PlayerController::capsuleRadius() const {
    CapsuleMover* cc = characterController.get();
    return cc ? cc->radius : 0.0f;
}

void PlayerController::setAnimBool(const char* name, bool value) {
    if (Animator* a = anim.get()) a->setBool(name, value);
}

void PlayerController::setRootMotion(bool on) {
    if (Animator* a = anim.get()) a->applyRootMotion = on;
}

void PlayerController::setCollision(bool on) {
    if (CapsuleMover* cc = characterController.get()) cc->setDetectCollisions(on);
}

void PlayerController::playSfx(const Asset<SoundClip>& clip) { SoundManager::PlaySfx(clip); }

LEAPRUN_COMPONENT(PlayerController);

}  // namespace leaprun
