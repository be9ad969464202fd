#include "platform/physics/capsule_motion.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/log.h"

namespace leaprun {

namespace {
// Four planes is the most a capsule needs in practice: two walls of a corner, the floor, a ceiling;
// one more pass lets it use what is left after the last slide.
constexpr int kMaxSlides = 5;
constexpr int kMaxDepenetrations = 4;
// Separation added when pushing out of an overlap, so the next sweep does not start inside.
constexpr float kSeparation = 1e-4f;
// Moves or leftovers shorter than this are done.
constexpr float kNegligible = 1e-6f;
// The floor under the capsule counts as touched within this much beyond the skin.
constexpr float kGroundReach = 0.005f;

Vec3 horizontal(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

CapsuleMotion::CapsuleMotion(PhysicsWorld& world, const MoverSettings& settings, Vec3 position, void* owner,
                             int layer)
    : world_(world), settings_(settings), position_(position.isFinite() ? position : Vec3{}), owner_(owner) {
    std::string error;
    if (!validate(settings, error)) {
        Log::error(str("capsule mover refused: ", error));
        settings_ = MoverSettings{};
    }
    ColliderDesc desc;
    desc.shape = ShapeDesc::capsule(settings_.radius, settings_.height, settings_.center);
    desc.position = position_;
    desc.layer = layer;
    desc.motion = MotionKind::Mover;
    desc.detectsTriggers = true;
    desc.owner = owner;
    collider_ = world_.add(desc, error);
    if (!collider_.valid()) Log::error(str("capsule mover has no collider: ", error));
}

CapsuleMotion::~CapsuleMotion() { world_.remove(collider_); }

bool CapsuleMotion::validate(const MoverSettings& s, std::string& error) {
    auto bad = [&](const char* name, float v) {
        error = str(name, " must be ", name[0] == 'r' || name[0] == 'h' ? "positive" : "zero or more", ", got ", v);
        return false;
    };
    if (!(s.radius > 0) || !std::isfinite(s.radius)) return bad("radius", s.radius);
    if (!(s.height > 0) || !std::isfinite(s.height)) return bad("height", s.height);
    if (!(s.skinWidth >= 0) || !std::isfinite(s.skinWidth)) return bad("skinWidth", s.skinWidth);
    if (!(s.stepOffset >= 0) || !std::isfinite(s.stepOffset)) return bad("stepOffset", s.stepOffset);
    if (!(s.minMoveDistance >= 0) || !std::isfinite(s.minMoveDistance)) return bad("minMoveDistance", s.minMoveDistance);
    if (!(s.slopeLimit >= 0 && s.slopeLimit <= 180)) {
        error = str("slopeLimit must be between 0 and 180 degrees, got ", s.slopeLimit);
        return false;
    }
    if (!s.center.isFinite()) {
        error = "center is not finite";
        return false;
    }
    return true;
}

bool CapsuleMotion::setSettings(const MoverSettings& settings, std::string& error) {
    if (!validate(settings, error)) return false;
    settings_ = settings;
    if (collider_.valid() && !world_.setShape(collider_, ShapeDesc::capsule(settings_.radius, settings_.height, settings_.center), error))
        return false;
    return true;
}

float CapsuleMotion::halfSegment() const { return std::max(0.0f, settings_.height * 0.5f - settings_.radius); }

void CapsuleMotion::setPosition(Vec3 position) {
    if (!position.isFinite()) {
        Log::error("capsule mover refused a non-finite position");
        return;
    }
    position_ = position;
    syncCollider();
}

void CapsuleMotion::setCollisionEnabled(bool enabled) {
    collisionEnabled_ = enabled;
    if (collider_.valid()) world_.setEnabled(collider_, enabled);
    if (!enabled) touchedBefore_.clear();
}

void CapsuleMotion::setLayer(int layer) {
    if (collider_.valid()) world_.setLayer(collider_, layer);
}

void CapsuleMotion::setDetectsTriggers(bool detects) {
    if (collider_.valid()) world_.setDetectsTriggers(collider_, detects);
}

void CapsuleMotion::syncCollider() {
    if (collider_.valid()) world_.setTransform(collider_, position_, Quat::identity());
}

bool CapsuleMotion::walkable(Vec3 normal) const {
    return normal.y >= std::cos(settings_.slopeLimit * kDegToRad) - 1e-6f;
}

CapsuleMotion::Sweep CapsuleMotion::sweep(Vec3 from, Vec3 dir, float distance) const {
    Sweep s;
    QueryFilter filter;
    filter.ignore = collider_;
    float half = halfSegment();
    if (half > 0)
        s.hit = world_.capsuleCast(from - Vec3{0, half, 0}, from + Vec3{0, half, 0}, settings_.radius, dir, distance, s.h,
                                   filter);
    else
        s.hit = world_.sphereCast(from, settings_.radius, dir, distance, s.h, filter);
    return s;
}

void CapsuleMotion::depenetrate() {
    QueryFilter filter;
    filter.ignore = collider_;
    float half = halfSegment();
    for (int i = 0; i < kMaxDepenetrations; ++i) {
        Vec3 c = capsuleCenter();
        auto overlaps = world_.capsulePenetrations(c - Vec3{0, half, 0}, c + Vec3{0, half, 0}, settings_.radius, filter);
        if (overlaps.empty() || overlaps.front().depth < kNegligible) return;
        position_ += overlaps.front().normal * (overlaps.front().depth + kSeparation);
    }
}

bool CapsuleMotion::wasTouched(ColliderId id) const {
    return std::any_of(touched_.begin(), touched_.end(), [&](const PhysicsHit& h) { return h.collider == id; });
}

void CapsuleMotion::touch(const PhysicsHit& hit, bool support) {
    if (walkable(hit.normal)) flags_.below = true;
    else if (hit.normal.y < -0.5f) flags_.above = true;
    else flags_.sides = true;
    if (!wasTouched(hit.collider)) touched_.push_back(hit);
    if (sink_ && *sink_)
        (*sink_)(MoverContact{moveDirection_, moveLength_, hit.normal, hit.point, hit.collider, hit.owner, support});
}

// Walking into a low ledge: rise by the step offset, go forward, come down on top of it. Kept only when
// it makes forward progress and lands no higher than the step offset above the floor.
bool CapsuleMotion::tryStep(Vec3 wanted, Vec3& travelled) {
    float length = wanted.length();
    if (length < kNegligible) return false;
    Vec3 dir = wanted / length;
    const Vec3 saved = position_;
    const float skin = settings_.skinWidth;
    const float floorY = position_.y + settings_.center.y - settings_.height * 0.5f - groundGap_;

    Sweep up = sweep(capsuleCenter(), Vec3::up(), settings_.stepOffset + skin);
    float rise = up.hit ? std::clamp(up.h.distance - skin, 0.0f, settings_.stepOffset) : settings_.stepOffset;
    if (rise < 1e-4f) return false;
    position_.y += rise;

    Sweep ahead = sweep(capsuleCenter(), dir, length + skin);
    float forward = length;
    if (ahead.hit) {
        float approach = -dir.dot(ahead.h.normal);
        forward = std::clamp(ahead.h.distance - (approach > 1e-6f ? skin / approach : skin), 0.0f, length);
    }
    if (forward < 1e-4f) {
        position_ = saved;
        return false;
    }
    position_ += dir * forward;

    Sweep down = sweep(capsuleCenter(), Vec3::down(), rise + skin + kGroundReach);
    if (!down.hit || down.h.point.y - floorY > settings_.stepOffset + 1e-4f || down.h.normal.y <= 0) {
        position_ = saved;
        return false;
    }
    float approach = down.h.normal.y;
    position_.y -= std::clamp(down.h.distance - skin / approach, 0.0f, rise + skin);
    travelled = dir * forward;
    touch(down.h);
    return true;
}

void CapsuleMotion::slide(Vec3 motion) {
    const float skin = settings_.skinWidth;
    Vec3 remaining = motion;
    Vec3 planes[kMaxSlides];
    int planeCount = 0;
    for (int i = 0; i < kMaxSlides; ++i) {
        float length = remaining.length();
        if (length < kNegligible) return;
        Vec3 dir = remaining / length;
        Sweep s = sweep(capsuleCenter(), dir, length + skin);
        if (!s.hit) {
            position_ += remaining;
            return;
        }
        Vec3 n = s.h.normal;
        float approach = -dir.dot(n);
        // Stop where the gap along the surface normal is the skin width.
        float travel = std::clamp(s.h.distance - (approach > 1e-6f ? skin / approach : skin), 0.0f, length);
        if (travel >= length) {
            position_ += remaining;
            if ((s.h.distance - length) * std::max(approach, 0.0f) <= skin + kGroundReach) touch(s.h);
            return;
        }
        position_ += dir * travel;
        remaining -= dir * travel;
        touch(s.h);

        if (walkable(n)) {
            // Standing surfaces stop downward motion instead of letting it creep down them.
            if (remaining.y < 0) remaining.y = 0;
            float into = remaining.dot(n);
            if (into < 0) remaining -= n * into;
        } else {
            Vec3 flat = horizontal(remaining);
            if (grounded_ && settings_.stepOffset > 0 && n.y > -0.1f && flat.length() > kNegligible) {
                Vec3 travelled;
                if (tryStep(flat, travelled)) {
                    remaining -= travelled;
                    continue;
                }
            }
            // A steep face blocks walking like a wall and lets falling slide down it; neither may lift
            // the capsule up the face.
            Vec3 wallNormal = horizontal(n).length() > 1e-6f ? horizontal(n).normalized() : n;
            Vec3 walk = n.y > 0 ? flat : remaining;
            Vec3 fall = n.y > 0 ? Vec3{0, remaining.y, 0} : Vec3{};
            const Vec3 walkPlane = n.y > 0 ? wallNormal : n;
            if (float into = walk.dot(walkPlane); into < 0) walk -= walkPlane * into;
            if (float into = fall.dot(n); into < 0) fall -= n * into;
            remaining = walk + fall;
        }
        // Caught between two surfaces: keep only the motion along their crease.
        for (int k = 0; k < planeCount; ++k) {
            if (remaining.dot(planes[k]) >= -1e-7f) continue;
            Vec3 crease = n.cross(planes[k]);
            float cl = crease.length();
            remaining = cl > 1e-6f ? crease / cl * remaining.dot(crease / cl) : Vec3{};
            break;
        }
        planes[planeCount++] = n;
        // Never turn back against the requested motion: that is how corners make a capsule jitter.
        if (remaining.dot(motion) <= 0) return;
    }
}

// A contact starts when a move touches a collider the previous move did not.
void CapsuleMotion::queueFirstTouches() {
    touchedBefore_.erase(std::remove_if(touchedBefore_.begin(), touchedBefore_.end(),
                                        [&](ColliderId c) { return !wasTouched(c); }),
                         touchedBefore_.end());
    for (const PhysicsHit& h : touched_) {
        if (std::find(touchedBefore_.begin(), touchedBefore_.end(), h.collider) != touchedBefore_.end()) continue;
        touchedBefore_.push_back(h.collider);
        world_.queueContact({collider_, h.collider, h.point, h.normal});
    }
}

MoveFlags CapsuleMotion::move(Vec3 motion, float deltaTime, const HitSink& onHit) {
    if (!motion.isFinite() || !std::isfinite(deltaTime)) {
        Log::error(str("capsule mover refused a non-finite move (", motion.x, ", ", motion.y, ", ", motion.z,
                       ") over ", deltaTime, " s"));
        return {};
    }
    assert(!moving_ && "a capsule mover cannot be moved from inside its own hit callback");
    if (moving_) {
        Log::error("capsule mover refused a move from inside its own hit callback");
        return {};
    }
    moving_ = true;
    const Vec3 start = position_;
    flags_ = {};
    touched_.clear();
    sink_ = &onHit;
    moveLength_ = motion.length();
    moveDirection_ = moveLength_ > 0 ? motion / moveLength_ : Vec3{};

    if (!collisionEnabled_ || !collider_.valid()) {
        if (moveLength_ >= settings_.minMoveDistance) position_ += motion;
    } else {
        syncCollider();
        depenetrate();
        // A move below the minimum is no move: it touches nothing and reports nothing.
        if (moveLength_ >= settings_.minMoveDistance) {
            slide(motion);
            // The surface under the capsule is touched too when the move runs along it.
            Sweep ground = sweep(capsuleCenter(), Vec3::down(), settings_.skinWidth + kGroundReach);
            grounded_ = ground.hit && walkable(ground.h.normal);
            groundGap_ = grounded_ ? std::min(ground.h.distance, settings_.skinWidth) : settings_.skinWidth;
            if (ground.hit && !wasTouched(ground.h.collider)) touch(ground.h, true);
            queueFirstTouches();
        }
    }
    if (!position_.isFinite()) position_ = start;  // never let a bad step leave a NaN behind
    syncCollider();
    velocity_ = deltaTime > 0 ? (position_ - start) / deltaTime : Vec3{};
    sink_ = nullptr;
    moving_ = false;
    return flags_;
}

}  // namespace leaprun
