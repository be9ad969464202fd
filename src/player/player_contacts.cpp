// What the character meets: trigger volumes, hazards it touches or stands on, ceilings and enemies
// ahead, and the outcomes of the run (death, victory, checkpoints, teleports).
#include "level/game_manager.h"
#include "objects/jump_zone_obj.h"
#include "objects/player_stand_on.h"
#include "objects/simple_enemy.h"
#include "objects/the_spring.h"
#include "objects/trigger_event.h"
#include "platform/animation/animator.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"

namespace leaprun {

void PlayerController::onTriggerEnter(Collider& other) {
    if (isDead) return;  // a dead character collects, saves and finishes nothing
    GameObject* obj = other.gameObject();
    if (!obj) return;
    if (TriggerEvent* event = obj->getComponent<TriggerEvent>()) event->OnContactPlayer();
    if (obj->compareTag("Finish")) Victory();
    else if (obj->compareTag("Deadzone")) Die();
    if (obj->compareTag("Checkpoint")) SetCheckPoint(obj->position());
    if (obj->compareTag("TurnAround")) horizontalInput = -horizontalInput;
    if (obj->compareTag("StopJetpack")) ActiveJetpack(false);
    // The zone just left stays inert until the character lands: one mid-air jump per flight.
    if (JumpZoneObj* zone = obj->getComponent<JumpZoneObj>(); zone && lastJumpZoneObj.get() != zone) {
        isInJumpZone = true;
        zone->SetState(true);
        if (zone->slowMotion) world().setTimeScale(0.1f);
    }
}

void PlayerController::onTriggerExit(Collider& other) {
    // Also for a dead character, so that leaving a zone always ends its slow motion.
    GameObject* obj = other.gameObject();
    JumpZoneObj* zone = obj ? obj->getComponent<JumpZoneObj>() : nullptr;
    if (!zone) return;
    isInJumpZone = false;
    zone->SetState(false);
    if (velocity.y > 0) zone->SetStateJump();  // jumped out of it
    lastJumpZoneObj = zone;
    world().setTimeScale(1);
}

void PlayerController::onContact(const ContactInfo& contact) {
    GameObject* obj = contact.gameObject.get();
    if (obj && obj->compareTag("Deadzone")) HitAndDie();
}

void PlayerController::CheckEnemy() {
    GameObject* ground = groundHit.gameObject.get();
    SimpleEnemy* enemy = ground ? ground->getComponent<SimpleEnemy>() : nullptr;
    if (!enemy) return;
    if (enemy->canBeKillWhenPlayerJumpOn) {
        enemy->Kill();
        Jump(0.5f);  // a silent bounce off the body
    } else {
        HitAndDie();
    }
}

void PlayerController::CheckSpring() {
    GameObject* ground = groundHit.gameObject.get();
    TheSpring* spring = ground ? ground->getComponent<TheSpring>() : nullptr;
    if (!spring) return;
    spring->Action();
    Jump(spring->pushHeight);
}

void PlayerController::CheckStandOnEvent() {
    GameObject* ground = groundHit.gameObject.get();
    if (!ground) return;
    // Every grounded frame: the object guards against repeats itself.
    for (Component* c : ground->getComponents<Component>()) {
        if (auto* standOn = dynamic_cast<IPlayerStandOn*>(c)) standOn->OnPlayerStandOn();
    }
}

void PlayerController::CheckHitHead() {
    if (isDead) return;
    CapsuleMover* cc = characterController.get();
    if (!cc) return;
    RaycastHit hit;
    // From the centre of the upper hemisphere of a capsule standing on the character position.
    Vec3 origin = position() + Vec3{0, cc->height - cc->radius, 0};
    if (!Physics::sphereCast(origin, cc->radius, facingDirection(), hit, 0.1f, layerCheckHitHead)) return;
    // Above the capsule's centre: a ceiling met head first, not the top of something underfoot. The
    // centre is an offset from the character, so the test holds at any height of the level.
    if (hit.point.y > position().y + cc->center.y) HitAndDie();
}

void PlayerController::CheckEnemyAHead() {
    CapsuleMover* cc = characterController.get();
    if (!cc) return;
    int enemyLayer = Layers::nameToLayer("Enemy");
    if (enemyLayer < 0) return;
    RaycastHit hit;
    if (Physics::sphereCast(position() + Vec3{0, cc->height * 0.5f, 0}, cc->radius, facingDirection(), hit, 0.1f, LayerMask(1u << enemyLayer)))
        HitAndDie();
}

void PlayerController::HitAndDie() {
    if (isDead) return;
    playSfx(soundHit);
    Die();
}

void PlayerController::Die() {
    if (isDead) return;
    playSfx(soundDie);
    isDead = true;
    velocity.x = 0;
    setRootMotion(true);  // the death animation moves the character
    if (isUsingJetpack) ActiveJetpack(false);
    if (GameManager* gm = GameManager::Instance.get()) gm->GameOver(false);
}

void PlayerController::Victory() {
    isPlaying = false;
    if (GameManager* gm = GameManager::Instance.get()) gm->FinishGame();
    setAnimBool("victory", true);
}

void PlayerController::SetCheckPoint(Vec3 pos) {
    RaycastHit hit;
    if (!Physics::raycast(pos + Vec3{0, 1, 0}, Vec3::down(), hit, 100.0f, layerAsGround)) return;
    if (GameManager* gm = GameManager::Instance.get()) gm->SetCheckPoint(hit.point);
}

void PlayerController::TeleportTo(Vec3 pos) {
    setCollision(false);
    setPosition(pos);
    setCollision(true);
}

}  // namespace leaprun
