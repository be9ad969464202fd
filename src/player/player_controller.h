#pragma once
// The player character: an automatic run in the facing direction, gravity, smoothed horizontal speed,
// its own ground test, slope following, screen limits, jumps, slides, wall slides, the jetpack, ledge
// grabs and the contacts that kill, finish or save the run. Everything moves the capsule mover once a
// frame; the animator only mirrors the state (except while dying and climbing, when its root motion
// carries the character).
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/sound_clip.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/look/particle_emitter.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/raycast_hit.h"

namespace leaprun {


enum class ClimbingState { None = 0, ClimbingLedge = 1 };

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::ClimbingState, {"None", leaprun::ClimbingState::None},
                   {"ClimbingLedge", leaprun::ClimbingState::ClimbingLedge});

namespace leaprun {

class PlayerController final : public Behaviour {
public:
    int playerID = 1;                      ///< which character model this is (character choice, spawn)
    float moveSpeed = 5;                   ///< run speed, units/s
    float gravity = -35;                   ///< units/s²; must be negative or jumps have no real speed
    float jumpHeightMax = 2;               ///< height of a player's jump, units
    float slidingTime = 1;                 ///< s
    float slidingCapsultHeight = 0.8f;     ///< capsule height while sliding; the capsule keeps its foot
    float originalCharHeight = 0;          ///< runtime: capsule height at the first frame
    float originalCharCenterY = 0;         ///< runtime: capsule centre y at the first frame
    LayerMask layerAsGround;               ///< ground test and checkpoint drop
    LayerMask layerAsWall;                 ///< wall-ahead test
    LayerMask layerCheckHitHead;           ///< head-bump test
    float wallSlidingSpeed = 0.5f;         ///< downward speed while clinging, units/s
    float wallStickTime = 0.25f;           ///< s of cling per flight before the grip runs out
    float wallStickTimeCounter = 0;        ///< runtime: cling time left
    Vec2 wallSlidingJumpForce{6, 3};       ///< wall jump: x horizontal speed, y jump height
    bool isWallSliding = false;
    Ref<CapsuleMover> characterController; ///< runtime: the mover of this object
    Vec2 velocity{};                       ///< units/s
    float horizontalInput = 1;             ///< run direction and facing, +1 right, -1 left
    bool isGrounded = false;
    Ref<Animator> anim;                    ///< runtime: the animator of this object
    bool isPlaying = false;
    bool isSliding = false;
    bool isDead = false;
    float velocityXSmoothing = 0;          ///< runtime: rate state of the horizontal smoothing
    float accelerationTimeAirborne = 0.2f;
    float accelerationTimeGroundedRun = 0.3f;
    float accelerationTimeGroundedSliding = 1;
    Asset<SoundClip> soundFootStep;
    float soundFootStepVolume = 0.5f;
    Asset<SoundClip> soundJump;
    Asset<SoundClip> soundHit;
    Asset<SoundClip> soundDie;
    Asset<SoundClip> soundSlide;
    bool isInJumpZone = false;
    bool isFallingAndDie = false;          ///< the grip ran out: dies on landing
    RaycastHit groundHit;                  ///< runtime: last hit of the ground test
    Ref<Component> lastJumpZoneObj;        ///< runtime: the jump zone last left; cleared on landing
    LayerMask layersCanGrab;
    ClimbingState climbingState = ClimbingState::None;
    Vec3 climbOffsetPos{0, 1.3f, 0};       ///< hanging offset below a high ledge's top
    float climbingLedgeTime = 1;           ///< s
    Ref<GameObject> verticalChecker;       ///< probe point ahead of and above the character
    float verticalCheckDistance = 0.5f;    ///< length of the downward ledge probe
    Vec3 climbLCOffsetPos{0, 1, 0};        ///< hanging offset for a low block
    float climbingLBObjTime = 1;           ///< s
    Ref<GameObject> ledgeTarget;           ///< runtime: the grabbed ledge's object during a climb
    Vec3 ledgePoint{};                     ///< runtime: grab point of the current ledge
    float jetForce = 5;                    ///< upward acceleration while input is held, units/s²
    Ref<GameObject> jetpackObj;            ///< the jetpack model; active only while in use
    Asset<SoundClip> jetpackSound;
    float jetpackSoundVolume = 0.5f;
    Ref<SoundEmitter> jetpackAScr;         ///< runtime: looping emitter made on jetpackObj
    std::vector<Ref<ParticleEmitter>> jetpackEmission;
    bool isUsingJetpack = false;

    template <class V>
    void visit(V& v) {
        v("playerID", playerID);
        v("moveSpeed", moveSpeed);
        v("gravity", gravity);
        v("jumpHeightMax", jumpHeightMax);
        v("slidingTime", slidingTime);
        v("slidingCapsultHeight", slidingCapsultHeight);
        v.runtime("originalCharHeight", originalCharHeight);
        v.runtime("originalCharCenterY", originalCharCenterY);
        v("layerAsGround", layerAsGround);
        v("layerAsWall", layerAsWall);
        v("layerCheckHitHead", layerCheckHitHead);
        v("wallSlidingSpeed", wallSlidingSpeed);
        v("wallStickTime", wallStickTime);
        v.runtime("wallStickTimeCounter", wallStickTimeCounter);
        v("wallSlidingJumpForce", wallSlidingJumpForce);
        v.runtime("isWallSliding", isWallSliding);
        v.runtime("characterController", characterController);
        v.runtime("velocity", velocity);
        v("horizontalInput", horizontalInput);
        v.runtime("isGrounded", isGrounded);
        v.runtime("anim", anim);
        v.runtime("isPlaying", isPlaying);
        v.runtime("isSliding", isSliding);
        v.runtime("isDead", isDead);
        v.runtime("velocityXSmoothing", velocityXSmoothing);
        v("accelerationTimeAirborne", accelerationTimeAirborne);
        v("accelerationTimeGroundedRun", accelerationTimeGroundedRun);
        v("accelerationTimeGroundedSliding", accelerationTimeGroundedSliding);
        v("soundFootStep", soundFootStep);
        v("soundFootStepVolume", soundFootStepVolume);
        v("soundJump", soundJump);
        v("soundHit", soundHit);
        v("soundDie", soundDie);
        v("soundSlide", soundSlide);
        v.runtime("isInJumpZone", isInJumpZone);
        v.runtime("isFallingAndDie", isFallingAndDie);
        v.runtime("lastJumpZoneObj", lastJumpZoneObj);
        v("layersCanGrab", layersCanGrab);
        v.runtime("climbingState", climbingState);
        v("climbOffsetPos", climbOffsetPos);
        v("climbingLedgeTime", climbingLedgeTime);
        v("verticalChecker", verticalChecker);
        v("verticalCheckDistance", verticalCheckDistance);
        v("climbLCOffsetPos", climbLCOffsetPos);
        v("climbingLBObjTime", climbingLBObjTime);
        v.runtime("ledgeTarget", ledgeTarget);
        v.runtime("ledgePoint", ledgePoint);
        v("jetForce", jetForce);
        v("jetpackObj", jetpackObj);
        v("jetpackSound", jetpackSound);
        v("jetpackSoundVolume", jetpackSoundVolume);
        v.runtime("jetpackAScr", jetpackAScr);
        v("jetpackEmission", jetpackEmission);
        v.runtime("isUsingJetpack", isUsingJetpack);
    }
    static void messages(MessageTable<PlayerController>& m);

    // --- operations other code calls
    void Play();
    // -1: a player's jump (with sound, jumpHeightMax); any other value: a silent bounce of that height.
    void Jump(float newForce);
    void SlideOn();
    void ActiveJetpack(bool active);
    void TeleportTo(Vec3 pos);
    void Victory();
    void Die();
    // Called by the run animation at each footfall.
    void FootStep();

    // --- hooks
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onContact(const ContactInfo& contact) override;

    // The vertical take-off speed of a jump of height h under this character's gravity.
    float jumpSpeed(float height) const;

private:
    // per-frame steps, in the order the update runs them
    void movementStep();
    float smoothingTime() const;
    void CheckGround();
    void CheckEnemy();
    void CheckSpring();
    void CheckWallSliding();
    bool isWallAHead();
    void CheckHitHead();
    void CheckEnemyAHead();
    Vec2 GetSlopeVelocity(Vec2 v) const;
    void CheckLimitPos(Vec2& v);
    void CheckInput();
    void UpdateJetPackStatus();
    void HandleAnimation();
    void CheckStandOnEvent();
    void ledgeTests();

    // actions
    void SlideOff();
    Task FallThenDieCo();
    void HitAndDie();
    void SetCheckPoint(Vec3 pos);
    void moveBy(Vec2 v);

    // ledges
    bool CheckLedge();
    bool CheckLowerLedge();
    void grabLedge(const RaycastHit& top, const RaycastHit& face, bool lowClimb);
    Vec3 CalculatePositionOnLedge(Vec3 offset) const;
    Task ClimbingLedgeCo(bool lowClimb);
    void LedgeReset();

    // helpers
    void warnAboutTuning() const;  // template values the movement cannot work with, said once
    float deltaTime() const;
    Vec3 facingDirection() const { return horizontalInput > 0 ? Vec3::right() : Vec3::left(); }
    float capsuleHeight() const;
    float capsuleRadius() const;
    void setAnimBool(const char* name, bool value);
    void setRootMotion(bool on);
    void setCollision(bool on);
    static void playSfx(const Asset<SoundClip>& clip);
};

}  // namespace leaprun
