#include "objects/simple_enemy.h"

#include <cmath>

#include "level/game_manager.h"
#include "level/sound_manager.h"
#include "platform/core/component_type.h"
#include "platform/physics/physics.h"

namespace leaprun {

LEAPRUN_COMPONENT(SimpleEnemy);

namespace {
constexpr float kRemoveAfterKill = 2;  // s the body stays, showing its death, before it goes
}  // namespace

void SimpleEnemy::messages(MessageTable<SimpleEnemy>& m) { m("Kill", &SimpleEnemy::Kill); }

void SimpleEnemy::onStart() {
    anim = getComponent<Animator>();
    characterController = getComponent<CapsuleMover>();
}

void SimpleEnemy::onUpdate() {
    const float dt = time().deltaTime;
    const float direction = static_cast<float>(horizontalInput);
    face(direction);
    velocity.x = levelIsPlaying() ? moveSpeed * direction : 0.0f;
    CheckGround();
    if (isGrounded && velocity.y < 0) velocity.y = 0;
    else velocity.y += gravity * dt;
    if (isDead) velocity.x = 0;

    Vec2 v = velocity;
    if (isGrounded && !approxEqual(groundHit.normal, Vec3::up())) v = slopeVelocity();
    if (CapsuleMover* cc = characterController.get()) cc->move({v.x * dt, v.y * dt, 0});

    if (Animator* a = anim.get()) {
        a->setFloat("speed", std::fabs(velocity.x));
        a->setBool("isDead", isDead);
    }
    // Turned after this frame's facing step, so the body faces the new way from the next frame.
    if (isWallAHead()) horizontalInput = -horizontalInput;
}

void SimpleEnemy::face(float direction) {
    // Written only when it changes: a turn of the object moves its whole model for the renderer.
    const Quat facing = Quat::lookRotation({direction, 0, 0}, Vec3::up());
    if (gameObject()->rotation() != facing) gameObject()->setRotation(facing);
}

void SimpleEnemy::Kill() {
    isDead = true;
    SoundManager::PlaySfx(soundDie);
    world().destroy(gameObject(), kRemoveAfterKill);
}

void SimpleEnemy::CheckGround() {
    isGrounded = false;
    CapsuleMover* cc = characterController.get();
    if (!cc) return;
    const Vec3 p = position();
    if (!Physics::sphereCast(p + Vec3{0, 1, 0}, cc->radius * 0.9f, Vec3::down(), groundHit, 1.0f, layerAsGround)) {
        groundHit = RaycastHit{};
        return;
    }
    isGrounded = (p.y - groundHit.point.y) <= cc->skinWidth + 0.01f;
}

bool SimpleEnemy::isWallAHead() const {
    CapsuleMover* cc = characterController.get();
    if (!cc) return false;
    const Vec3 p = position();
    const Vec3 direction = horizontalInput > 0 ? Vec3::right() : Vec3::left();
    RaycastHit hit;
    return Physics::capsuleCast(p + Vec3{0, cc->height * 0.5f, 0}, p + Vec3{0, cc->height - cc->radius, 0}, cc->radius,
                                direction, hit, 0.1f, layerAsGround);
}

Vec2 SimpleEnemy::slopeVelocity() const {
    // Along the surface (n x forward) at the walking speed; the vertical speed is replaced, not added.
    const Vec3 along = cross(groundHit.normal, Vec3::forward());
    return {along.x * velocity.x, along.y * velocity.x};
}

bool SimpleEnemy::levelIsPlaying() const {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->gameState == GameState::Playing;
}

}  // namespace leaprun
