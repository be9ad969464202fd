/*
 * Wraps Bullet as a world of colliders named by handle, and answers casts, overlaps and trigger
 * pairs for it. Each collider is an Entry in a slot array, holding its description, its Bullet
 * shape and object, and the scaled sizes the exact queries use. Casts take candidates from
 * Bullet's broadphase and settle the contact in closed form where they can, falling back to
 * closest-point iteration elsewhere. New static colliders wait in a queue that is flushed before
 * the broadphase is searched. A step simulates if a dynamic collider exists, copies body poses
 * back into the entries, then compares touching trigger pairs with the previous step's to queue
 * events.
 */
#include "platform/physics/physics_world.h"

// Bullet is built in double precision here (the -float64 libraries): its narrowphase stops its
// conservative advancement within a fixed tolerance and GJK terminates on a relative error that is
// 1e-6 in float and 1e-12 in double, and levels stretch hundreds of units along x. The game compares
// normals to 1e-5 and distances against thresholds a few hundredths wide, so we keep the library's
// arithmetic in double and return floats only at the API edge.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "platform/core/log.h"
#include "platform/physics/raw_bullet_queries.h"

namespace leaprun {

namespace {

// Queries longer than this are clamped (an infinite ray is a valid request).
constexpr double kMaxQueryDistance = 1e6;
// A cast shape deeper than this into a collider at its start counts as starting inside it.
constexpr double kInsideTolerance = 1e-5;
// The library rounds box edges by the shape margin. Its default (0.04) would move edge and corner
// contacts by up to a hundredth; the cast shapes carry their radius as margin, so boxes need next to
// none and stay sharp to well within 1e-4.
constexpr double kBoxMargin = 1e-4;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 ours(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
Quat ours(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

bool finite(float v) { return std::isfinite(v); }

// Slot in the high half, generation in the low half: index 3, generation 2 gives
// 0x0000000300000002. A reused slot therefore gives a new key, and evaluateTriggers can take the
// handle apart again.
uint64_t key(ColliderId id) { return (uint64_t(id.index) << 32) | id.generation; }

// The closest point to p on segment a-b.
btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    double len2 = ab.length2();
    // A segment whose ends coincide has no direction; returning a avoids a division by zero.
    if (len2 <= 0) return a;
    double t = std::clamp((p - a).dot(ab) / len2, 0.0, 1.0);
    return a + ab * t;
}

// Ray against a sphere; false when the origin starts inside or the sphere is missed or behind.
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, double r, double& t, btVector3& n) {
    btVector3 oc = o - c;
    // The direction must be a unit vector, as the quadratic's leading factor is left out. From
    // (-5, 0, 0) along +x at a unit sphere at the origin: b = -5, cc = 24, disc = 1, so t = 5 - 1
    // = 4 and the normal is (-1, 0, 0).
    double b = oc.dot(d);
    double cc = oc.length2() - r * r;
    // Just under the surface cc is about -2 * r * depth, so an origin up to about 5e-6 deep still
    // counts as being on the surface.
    if (cc < -kInsideTolerance * r) return false;
    double disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) {
        if (cc > 0) return false;  // behind the origin
        // The origin is on the surface, or under it within the tolerance, so the touch is at
        // distance zero.
        t = 0;
    }
    n = (oc + d * t) / r;
    return true;
}

// Ray against a capsule (segment a-b, radius r).
bool rayCapsule(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, double r, double& t,
                btVector3& n) {
    btVector3 ba = b - a;
    double baba = ba.length2();
    // With no length to speak of the capsule is a sphere, and the cylinder terms below would be
    // close to zero.
    if (baba < 1e-18) return raySphere(o, d, a, r, t, n);
    btVector3 q = closestOnSegment(o, a, b);
    // Tested against the whole capsule first, because the cylinder and cap tests each know just
    // their own part and could report the far side of a neighbouring part from inside.
    if ((o - q).length2() < (r - kInsideTolerance) * (r - kInsideTolerance)) return false;
    btVector3 oa = o - a;
    double bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa), oaoa = oa.length2();
    // The quadratic for the endless cylinder around the axis, multiplied through by baba to avoid
    // a division; d must be a unit vector. With a = (0, 0, 0), b = (0, 2, 0), r = 1 and a ray from
    // (-5, 1, 0) along +x: qa = 4, qb = -20, qc = 96, h = 16, so tc = (20 - 4) / 4 = 4.
    double qa = baba - bard * bard;
    double qb = baba * rdoa - baoa * bard;
    double qc = baba * oaoa - baoa * baoa - r * r * baba;
    double best = std::numeric_limits<double>::infinity();
    btVector3 bestN;
    // Close to zero when the ray runs along the axis: it cannot cross the side then, and the caps
    // decide.
    if (qa > 1e-12) {
        double h = qb * qb - qa * qc;
        if (h >= 0) {
            double tc = (-qb - std::sqrt(h)) / qa;
            // The hit's place along the axis, scaled by baba: 0 is at a and baba at b. In the
            // example above y = 2 of 4, halfway. Outside that range the cylinder hit is past the
            // segment and is dropped.
            double y = baoa + tc * bard;
            if (y > 0 && y < baba && tc >= -1e-12) {
                best = std::max(tc, 0.0);
                btVector3 p = o + d * best;
                bestN = (p - (a + ba * (y / baba))).normalized();
            }
        }
    }
    for (const btVector3* cap : {&a, &b}) {
        double tc;
        btVector3 nc;
        if (raySphere(o, d, *cap, r, tc, nc) && tc < best) {
            // A cap hit counts only on its own half (the cylinder covers the rest).
            double y = (o + d * tc - a).dot(ba);
            if ((cap == &a && y <= 0) || (cap == &b && y >= baba)) {
                best = tc;
                bestN = nc;
            }
        }
    }
    if (!std::isfinite(best)) return false;
    t = best;
    n = bestN;
    return true;
}

// Ray against an oriented box given by its world transform and half extents.
bool rayBox(const btVector3& o, const btVector3& d, const btTransform& box, const btVector3& he, double& t,
            btVector3& n) {
    // In the box's own frame the box is three pairs of parallel planes. The ray is inside once it
    // has entered the last pair and until it leaves the first, so the latest entry and the
    // earliest exit decide.
    btTransform inv = box.inverse();
    btVector3 lo = inv * o;
    btVector3 ld = inv.getBasis() * d;
    double tEnter = -std::numeric_limits<double>::infinity(), tExit = std::numeric_limits<double>::infinity();
    int axis = -1;
    double sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of planes never crosses them: it either lies between them
        // throughout, or misses the box.
        if (std::abs(ld[i]) < 1e-15) {
            if (lo[i] < -he[i] || lo[i] > he[i]) return false;
            continue;
        }
        double t1 = (-he[i] - lo[i]) / ld[i];
        double t2 = (he[i] - lo[i]) / ld[i];
        // The sign of the face entered. With half extent 1 and a ray from x = -5 along +x, t1 = 4
        // and t2 = 6, and the entry is the -x face. A ray heading the other way gets t1 > t2, so
        // the times swap and the entry is the + face.
        double s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t2);
    }
    if (axis < 0 || tEnter > tExit) return false;
    // A negative entry time means the ray began past the entry face. The tolerance lets an origin
    // resting on the face count as a hit at distance zero.
    if (tEnter < -kInsideTolerance) return false;  // the origin is inside
    if (tExit < 0) return false;
    t = std::max(tEnter, 0.0);
    btVector3 ln(0, 0, 0);
    ln[axis] = sign;
    n = box.getBasis() * ln;
    return true;
}

}  // namespace

// Bullet's objects and the bookkeeping around them. The world is built from the configuration,
// dispatcher, broadphase and solver, so those must stay declared above it. Entries refer to one
// another and to Bullet objects by slot index, since the vector may move its elements when it
// grows.
struct PhysicsWorld::Impl {
    // The Bullet object points at shape, and a mesh shape points at meshData, so neither may be
    // replaced while the object still uses them; rebuild keeps that order. The exact queries read
    // desc and the scaled sizes, so these must change together with the shape.
    struct Entry {
        // Raised each time the slot is taken, so handles to an earlier collider in it stop
        // matching.
        uint32_t generation = 0;
        bool used = false;
        // What the caller asked for. An enabled static collider may still be queued and not yet
        // inWorld.
        bool enabled = true;
        bool inWorld = false;
        bool queued = false;  // a static collider waiting to enter the broadphase
        ColliderDesc desc;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleMesh> meshData;
        std::vector<btVector3> meshVertices;  // local, scale applied
        std::vector<uint32_t> meshIndices;
        std::unique_ptr<btCollisionObject> object;
        // Scaled dimensions used by the exact queries.
        btVector3 halfExtents{0, 0, 0};
        double radius = 0;
        double halfSegment = 0;  // capsule: half the distance between its cap centres
        btVector3 scaledCenter{0, 0, 0};
    };

    // A level keeps a few dozen touching pairs; the default pools (4096 entries each, every page
    // written when built) cost megabytes per world. Past the pool Bullet allocates from the heap.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<Entry> entries{1};  // slot 0 unused
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
    // The pairs that touched at the last step; the next one is compared with them to find enters
    // and exits.
    std::set<std::pair<uint64_t, uint64_t>> triggerPairs;  // (trigger, other)
    // Colliders that trigger volumes look for, and whether any body is dynamic, kept apart so that a
    // step does not walk every collider of the level.
    std::vector<uint32_t> detectors;
    bool detectorsDirty = true;
    size_t dynamicCount = 0;
    std::vector<TriggerPairEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;
    // Static colliders enter the broadphase together, when something next looks at it (a query, a
    // step). One at a time in level order, each would walk a tree grown into a list: a level of n boxes
    // would cost the square of n to load.
    std::vector<uint32_t> pendingStatics;

    Impl() {
        world.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
        // Static colliders do not move unless told; only changed ones get their bounds refreshed.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        // Bullet's world keeps raw pointers, and the entries, declared after it, are destroyed
        // before it. The objects must therefore be taken out here, while both still exist.
        for (Entry& e : entries)
            if (e.inWorld) removeFromWorld(e);
    }

    Entry* get(ColliderId id) {
        // Null for the empty handle, an index past the array, a free slot or an older generation.
        // The pointer holds until a collider is added, which may move the entries.
        if (id.index == 0 || id.index >= entries.size()) return nullptr;
        Entry& e = entries[id.index];
        return e.used && e.generation == id.generation ? &e : nullptr;
    }
    const Entry* get(ColliderId id) const { return const_cast<Impl*>(this)->get(id); }

    ColliderId idOf(const Entry& e) const {
        return {uint32_t(&e - entries.data()), e.generation};
    }
    // Relies on the user index that buildObject stores in each object it makes.
    const Entry& entryOf(const btCollisionObject* o) const { return entries[size_t(o->getUserIndex())]; }

    // --- shapes
    static bool validShape(const ShapeDesc& s, Vec3 scale, std::string& error) {
        if (!s.center.isFinite() || !scale.isFinite()) {
            error = "shape centre or scale is not finite";
            return false;
        }
        // Negative scale is accepted: buildShape takes sizes from its absolute value and mirrors
        // the centre and mesh vertices.
        if (scale.x == 0 || scale.y == 0 || scale.z == 0) {
            error = "scale has a zero axis";
            return false;
        }
        switch (s.kind) {
        case ShapeKind::Box:
            // Written as a negated comparison so that NaN, for which every comparison is false, is
            // refused too.
            if (!(s.size.x > 0 && s.size.y > 0 && s.size.z > 0) || !s.size.isFinite()) {
                error = str("box size must be positive, got (", s.size.x, ", ", s.size.y, ", ", s.size.z, ")");
                return false;
            }
            return true;
        case ShapeKind::Sphere:
            if (!(s.radius > 0) || !finite(s.radius)) {
                error = str("sphere radius must be positive, got ", s.radius);
                return false;
            }
            return true;
        case ShapeKind::Capsule:
            if (!(s.radius > 0) || !finite(s.radius) || !(s.height > 0) || !finite(s.height)) {
                error = str("capsule radius and height must be positive, got ", s.radius, " and ", s.height);
                return false;
            }
            if (s.axis < 0 || s.axis > 2) {
                error = str("capsule axis must be 0, 1 or 2, got ", s.axis);
                return false;
            }
            return true;
        case ShapeKind::Mesh: {
            if (!s.mesh || s.mesh->indices.size() < 3 || s.mesh->indices.size() % 3 != 0) {
                error = "mesh needs whole triangles";
                return false;
            }
            // buildShape and the triangle queries index vertices without a check, so each index is
            // proven here.
            for (uint32_t i : s.mesh->indices)
                if (i >= s.mesh->vertices.size()) {
                    error = str("mesh index ", i, " is past its ", s.mesh->vertices.size(), " vertices");
                    return false;
                }
            for (const Vec3& v : s.mesh->vertices)
                if (!v.isFinite()) {
                    error = "mesh vertex is not finite";
                    return false;
                }
            return true;
        }
        }
        error = "unknown shape";
        return false;
    }

    // Fills in the shape and the scaled sizes from desc, which must have passed validShape. Any
    // Bullet object that used the previous shape has to be gone by now, because assigning the new
    // shape deletes the old one.
    static void buildShape(Entry& e) {
        const ShapeDesc& s = e.desc.shape;
        btVector3 sc(std::abs(e.desc.scale.x), std::abs(e.desc.scale.y), std::abs(e.desc.scale.z));
        // The signed scale is used here, so a mirrored object carries its shape's offset over to
        // the other side.
        e.scaledCenter = bt(s.center) * btVector3(e.desc.scale.x, e.desc.scale.y, e.desc.scale.z);
        e.meshData.reset();
        e.meshVertices.clear();
        e.meshIndices.clear();
        switch (s.kind) {
        case ShapeKind::Box: {
            e.halfExtents = bt(s.size) * sc * 0.5;
            auto box = std::make_unique<btBoxShape>(e.halfExtents);
            double smallest = std::min({e.halfExtents.x(), e.halfExtents.y(), e.halfExtents.z()});
            // Thin boxes get a smaller margin, so that it cannot fill the box: a smallest half
            // extent of 0.0002 gives a margin of 0.00005.
            box->setMargin(std::min(kBoxMargin, smallest * 0.25));
            e.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            // A sphere cannot be stretched, so the largest axis scale decides: radius 0.5 at scale
            // (1, 3, 2) becomes 1.5.
            e.radius = s.radius * std::max({sc.x(), sc.y(), sc.z()});
            e.shape = std::make_unique<btSphereShape>(e.radius);
            break;
        case ShapeKind::Capsule: {
            int a = s.axis;
            // The two axes other than the capsule's own widen it, the larger one deciding. Radius
            // 0.5 and height 2 along y at scale (2, 1, 1) give radius 1 and total length 2.
            // Nothing is left between the caps, so halfSegment is clamped to 0 and the capsule
            // becomes a sphere.
            double across = std::max(sc[(a + 1) % 3], sc[(a + 2) % 3]);
            e.radius = s.radius * across;
            double total = s.height * sc[a];
            e.halfSegment = std::max(0.0, total * 0.5 - e.radius);
            double segment = e.halfSegment * 2;
            if (a == 0) e.shape = std::make_unique<btCapsuleShapeX>(e.radius, segment);
            else if (a == 2) e.shape = std::make_unique<btCapsuleShapeZ>(e.radius, segment);
            else e.shape = std::make_unique<btCapsuleShape>(e.radius, segment);
            break;
        }
        case ShapeKind::Mesh: {
            e.meshData = std::make_unique<btTriangleMesh>(true, false);
            btVector3 signedScale = bt(e.desc.scale);
            // The scale is baked into the vertices, so the transforms used with a mesh carry
            // rotation and position alone.
            for (const Vec3& v : s.mesh->vertices) e.meshVertices.push_back(bt(v) * signedScale);
            e.meshIndices = s.mesh->indices;
            for (size_t i = 0; i + 2 < e.meshIndices.size(); i += 3)
                e.meshData->addTriangle(e.meshVertices[e.meshIndices[i]], e.meshVertices[e.meshIndices[i + 1]],
                                        e.meshVertices[e.meshIndices[i + 2]], false);
            e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshData.get(), true);
            // A mesh has no centre offset; its vertices are relative to the object's origin.
            e.scaledCenter = btVector3(0, 0, 0);
            break;
        }
        }
    }

    // The library object sits at the shape's centre; the entry keeps the owner's transform.
    static btTransform shapeTransform(const Entry& e) {
        btTransform t(bt(e.desc.rotation), bt(e.desc.position));
        // scaledCenter is in the object's own axes with scale applied, so just rotation and
        // position act on it here. step does the reverse when it reads a body back.
        t.setOrigin(t * e.scaledCenter);
        return t;
    }

    static bool isSolidMotion(MotionKind m) { return m != MotionKind::Dynamic; }

    void buildObject(Entry& e) {
        btTransform t = shapeTransform(e);
        // Dynamic and kinematic colliders become rigid bodies. Static colliders and movers are
        // plain collision objects, which is why velocity and setVelocity have no effect on them.
        if (e.desc.motion == MotionKind::Dynamic || e.desc.motion == MotionKind::Kinematic) {
            // Bullet takes zero mass as immovable, so a dynamic body's mass is kept at 0.001 or
            // above.
            double mass = e.desc.motion == MotionKind::Dynamic ? std::max(1e-3, double(e.desc.mass)) : 0.0;
            btVector3 inertia(0, 0, 0);
            // Bullet computes no inertia for a triangle mesh. A dynamic mesh keeps zero inertia,
            // which Bullet treats as unable to spin.
            if (mass > 0 && e.desc.shape.kind != ShapeKind::Mesh) e.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
            info.m_startWorldTransform = t;
            auto body = std::make_unique<btRigidBody>(info);
            if (e.desc.motion == MotionKind::Kinematic) {
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // Keeps Bullet from putting the body to sleep while code moves it.
                body->setActivationState(DISABLE_DEACTIVATION);
            }
            e.object = std::move(body);
        } else {
            e.object = std::make_unique<btCollisionObject>();
            e.object->setCollisionShape(e.shape.get());
            e.object->setWorldTransform(t);
            int flags = e.desc.motion == MotionKind::Mover ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                            : btCollisionObject::CF_STATIC_OBJECT;
            e.object->setCollisionFlags(flags);
            // Not active: the simulation leaves its bounds alone; placeObject refreshes them on a move.
            e.object->setActivationState(ISLAND_SLEEPING);
        }
        // Bullet may still detect contacts with such an object, but pushes nothing away from it.
        if (e.desc.trigger)
            e.object->setCollisionFlags(e.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // The way back from a Bullet object to its entry, used by entryOf in every query callback.
        e.object->setUserIndex(int(&e - entries.data()));
    }

    void addToWorld(Entry& e) {
        // Does nothing when the entry is already in or waiting, so callers need not check.
        if (e.inWorld || e.queued || !e.enabled) return;
        if (e.desc.motion == MotionKind::Static) {
            e.queued = true;
            pendingStatics.push_back(uint32_t(&e - entries.data()));
            return;
        }
        insert(e);
    }

    // Queued statics in an order that keeps the tree balanced: sorted along the level, then taken
    // coarse to fine (the middle one, the quarters, the eighths...), so each lands beside the nearest
    // already in the tree and every insert walks a path of logarithmic length.
    void flushStatics() {
        if (pendingStatics.empty()) return;
        struct Queued {
            double x, y, z;
            uint32_t index;
            bool operator<(const Queued& o) const { return std::tie(x, y, z, index) < std::tie(o.x, o.y, o.z, o.index); }
        };
        std::vector<Queued> order;
        order.reserve(pendingStatics.size());
        for (uint32_t i : pendingStatics) {
            Entry& e = entries[i];
            if (!e.queued) continue;  // removed, switched off or already in (listed twice)
            e.queued = false;
            // The object's origin is the shape's centre, which is the point the tree should be
            // balanced around.
            const btVector3& p = e.object->getWorldTransform().getOrigin();
            order.push_back({p.x(), p.y(), p.z(), i});
        }
        pendingStatics.clear();
        std::sort(order.begin(), order.end());
        // The smallest power of two that covers the list: 5 colliders give 3 bits, so k runs over
        // 8 values.
        int bits = 0;
        while ((size_t(1) << bits) < order.size()) ++bits;
        for (size_t k = 0; k < (size_t(1) << bits); ++k) {
            // i is k with its bits in reverse order. For k = 0 to 7 this gives 0, 4, 2, 6, 1, 5,
            // 3, 7; with 5 colliders the places past the end are skipped and the order is 0, 4, 2,
            // 1, 3. Reversing bits maps no two values to one, so each collider is inserted once.
            size_t i = 0;
            for (int b = 0; b < bits; ++b)
                if (k & (size_t(1) << b)) i |= size_t(1) << (bits - 1 - b);
            if (i < order.size()) insert(entries[order[i].index]);
        }
    }
    // Queries are const yet have to see queued statics, so a const call may change the broadphase.
    void flushStatics() const { const_cast<Impl*>(this)->flushStatics(); }

    void insert(Entry& e) {
        // Bodies only need pairs with each other and with solids; everything else is found by queries,
        // so colliders that are not bodies make no broadphase pairs among themselves.
        int group, mask;
        // These groups settle which pairs Bullet makes, not what this world's queries see. Rays
        // and overlaps read the broadphase directly, and SweepCollector replaces the library's
        // group test, so layers and triggers are judged in accepts.
        if (e.desc.trigger) {
            group = btBroadphaseProxy::SensorTrigger;
            mask = 0;
        } else if (e.desc.motion == MotionKind::Dynamic) {
            group = btBroadphaseProxy::DefaultFilter;
            mask = btBroadphaseProxy::AllFilter;
        } else if (e.desc.motion == MotionKind::Static) {
            group = btBroadphaseProxy::StaticFilter;
            mask = btBroadphaseProxy::DefaultFilter;
        } else {
            group = btBroadphaseProxy::KinematicFilter;
            mask = btBroadphaseProxy::DefaultFilter;
        }
        if (auto* body = btRigidBody::upcast(e.object.get())) world.addRigidBody(body, group, mask);
        else world.addCollisionObject(e.object.get(), group, mask);
        e.inWorld = true;
    }

    void removeFromWorld(Entry& e) {
        // The slot index stays in pendingStatics; clearing the flag is what makes flushStatics
        // pass over it. If the slot is queued again before a flush it is listed twice, and the
        // first listing clears the flag for the second.
        e.queued = false;
        if (!e.inWorld) return;
        // Must mirror insert: the dynamics world keeps extra records for bodies that the plain
        // call would leave behind.
        if (auto* body = btRigidBody::upcast(e.object.get())) world.removeRigidBody(body);
        else world.removeCollisionObject(e.object.get());
        e.inWorld = false;
    }

    // Makes the Bullet side anew from desc, which the caller has already changed. The order
    // matters: out of the world, then the object, then the shape it pointed at. A disabled
    // collider is rebuilt but stays out, and a dynamic body starts again at rest.
    void rebuild(Entry& e) {
        bool was = e.inWorld || e.queued;
        removeFromWorld(e);
        e.object.reset();
        buildShape(e);
        buildObject(e);
        if (was) addToWorld(e);
    }

    void placeObject(Entry& e) {
        btTransform t = shapeTransform(e);
        e.object->setWorldTransform(t);
        e.object->setInterpolationWorldTransform(t);
        // Bullet does not refresh the bounds of sleeping objects here, so without this call
        // queries would look for the collider at its old place. A queued collider needs no
        // refresh, as it gets its bounds on insertion.
        if (e.inWorld) world.updateSingleAabb(e.object.get());
    }

    // --- filters
    bool accepts(const Entry& e, const QueryFilter& f) const {
        if (!e.used || !e.enabled) return false;
        if (e.desc.trigger && !f.includeTriggers) return false;
        if (!f.layers.contains(e.desc.layer)) return false;
        if (f.ignore.valid() && f.ignore.index == idOf(e).index) return false;
        return true;
    }

    // --- exact geometry
    btVector3 capsuleAxis(const Entry& e, const btTransform& t) const {
        btVector3 a(0, 0, 0);
        a[e.desc.shape.axis] = 1;
        return t.getBasis() * a;
    }

    void triangle(const Entry& e, int index, const btTransform& t, btVector3 out[3]) const {
        // World-space corners of one triangle; the index must be within the mesh.
        for (int k = 0; k < 3; ++k) out[k] = t * e.meshVertices[e.meshIndices[size_t(index) * 3 + size_t(k)]];
    }

    // A cast shape: a sphere (halfSegment 0) or a capsule along `axis`.
    struct Cast {
        btVector3 center, axis{0, 1, 0};
        double halfSegment = 0, radius = 0;
        btVector3 dir;     // unit
        double length = 0; // max travel
        // shape and rotation are what the library sweeps, while the exact formulas use centre,
        // axis, halfSegment and radius. Both must describe the same body; Impl::cast sets them up
        // together.
        const btConvexShape* shape = nullptr;
        btQuaternion rotation = btQuaternion::getIdentity();
    };

    static btTransform castTransform(const Cast& c, double s) {
        return btTransform(c.rotation, c.center + c.dir * s);
    }

    // Signed distance and normal (on b, pointing at a) between two convex shapes.
    static bool gjk(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb,
                    double& distance, btVector3& normal, btVector3& pointOnB) {
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector detector(a, b, &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = ta;
        in.m_transformB = tb;
        btPointCollector out;
        detector.getClosestPoints(in, out, nullptr);
        // No result is not the same as far apart, so callers must not read the outputs then. An
        // overlap gives a result with a negative distance, found by the penetration solver.
        if (!out.m_hasResult) return false;
        distance = out.m_distance;
        normal = out.m_normalOnBInWorld;
        pointOnB = out.m_pointInWorld;
        return true;
    }

    // The support point of the cast's core (its point or segment) furthest along -n, at its start.
    static btVector3 coreSupport(const Cast& c, const btVector3& n) {
        if (c.halfSegment <= 0) return c.center;
        double along = n.dot(c.axis);
        // The axis lies along the plane, so every point of the segment is equally near. The middle
        // stands for them, and callers try the two ends as well when it falls off the face.
        if (std::abs(along) < 1e-9) return c.center;
        // For an upright capsule over a floor, n points up and the lower cap centre is returned.
        return along > 0 ? c.center - c.axis * c.halfSegment : c.center + c.axis * c.halfSegment;
    }

    // First contact of the cast with the plane through `onPlane` with outward normal n; the contact
    // point lies on the plane. False when the cast moves away or starts behind the plane.
    static bool planeContact(const Cast& c, const btVector3& n, const btVector3& onPlane, double& t, btVector3& point) {
        // How much of each unit travelled goes towards the plane. A sphere of radius 0.5 at height
        // 2 above a floor at 0 has gap 1.5. Straight down the approach is 1 and t = 1.5; at 45
        // degrees it is about 0.707 and t is about 2.12.
        double approach = -c.dir.dot(n);
        if (approach <= 1e-12) return false;
        btVector3 s = coreSupport(c, n) - n * c.radius;
        double gap = n.dot(s - onPlane);
        if (gap < -1e-9) return false;
        t = gap / approach;
        point = s + c.dir * t;
        return true;
    }

    struct Exact {
        double distance;
        btVector3 normal, point;
    };

    const btConvexShape* convexOf(const Entry& e) const { return static_cast<const btConvexShape*>(e.shape.get()); }

    // Conservative advancement from `start` with the library's closest-point query, to a tight
    // tolerance. Used at edges and corners, where no face plane gives the answer.
    static bool advance(const Cast& c, const btConvexShape* other, const btTransform& otherT, double start, Exact& out) {
        double s = std::max(0.0, start);
        for (int i = 0; i < 32; ++i) {
            double d;
            btVector3 n, p;
            // Without a closest-point result there is nothing to advance by, so the cast reports
            // no contact here.
            if (!gjk(c.shape, castTransform(c, s), other, otherT, d, n, p)) return false;
            double closing = -c.dir.dot(n);
            // Touching but not closing in is a graze: a convex pair that only touches while the cast
            // runs along or away from the contact never meets, so a capsule resting exactly on a
            // floor can walk along it.
            if (closing <= 1e-12) return false;
            // Close enough to count as touching; s is then the distance travelled.
            if (d < 1e-7) {
                out = {s, n, p};
                return true;
            }
            // The gap along n shrinks by `closing` per unit travelled, so 0.3 at a rate of 0.6
            // allows a step of 0.5. Both shapes are convex, so the cast cannot touch before it has
            // covered that much, and the step does not jump past the contact.
            s += d / closing;
            if (s > c.length + 1e-9) return false;
        }
        // After 32 steps without reaching the tolerance the cast counts as a miss.
        return false;
    }

    static bool insideTriangle(const btVector3 tri[3], const btVector3& n, const btVector3& p) {
        for (int k = 0; k < 3; ++k) {
            btVector3 edge = tri[(k + 1) % 3] - tri[k];
            // The small allowance, growing with the edge's squared length, lets points on an edge
            // through despite rounding.
            if (edge.cross(p - tri[k]).dot(n) < -1e-12 * std::max(1.0, edge.length2())) return false;
        }
        return true;
    }

    // Whether p, on the plane of a face across `axis` of box e, lies on the flat of that face (inside
    // the strip the library rounds off at its edges).
    static bool onBoxFace(const Entry& e, const btTransform& et, int axis, const btVector3& p) {
        const double margin = static_cast<const btBoxShape*>(e.shape.get())->getMargin();
        // Into the box's own axes; for a rotation the transpose is the inverse. With half extent 1
        // and margin 0.0001 the flat part reaches 0.9999, and contacts beyond it go to the
        // closest-point path.
        btVector3 q = et.getBasis().transpose() * (p - et.getOrigin());
        for (int k = 0; k < 3; ++k)
            if (k != axis && std::abs(q[k]) > e.halfExtents[k] - margin + 1e-9) return false;
        return true;
    }

    // The exact first contact of cast c with entry e (triangle `tri` of a mesh), given the library's
    // estimate. False when the cast starts inside the collider or does not reach it.
    bool refine(const Cast& c, const Entry& e, int tri, double estimate, const btVector3& estimateNormal,
                Exact& out) const {
        btTransform et = shapeTransform(e);
        btTriangleShape triangleShape(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 0, 0));
        btVector3 corners[3];
        const btConvexShape* other = nullptr;
        btTransform otherT = et;
        if (e.desc.shape.kind == ShapeKind::Mesh) {
            // A mesh hit needs the library's triangle index; -1, given when there is none, is
            // refused.
            if (tri < 0 || size_t(tri) * 3 + 2 >= e.meshIndices.size()) return false;
            triangle(e, tri, et, corners);
            triangleShape = btTriangleShape(corners[0], corners[1], corners[2]);
            triangleShape.setMargin(0);
            other = &triangleShape;
            // The corners are already in world space, so the triangle must not be transformed a
            // second time.
            otherT.setIdentity();
        } else {
            other = convexOf(e);
        }

        // estimate is a fraction of the path: 0.0005 of a length of 10 is 0.005. Such a near hit
        // may mean that the cast started in an overlap, so the start pose is measured, and one
        // deeper than kInsideTolerance is refused. Hits further out skip this extra closest-point
        // query.
        if (estimate * c.length < 0.01) {
            double d;
            btVector3 n, p;
            if (gjk(c.shape, castTransform(c, 0), other, otherT, d, n, p) && d < -kInsideTolerance) return false;
        }

        double t;
        btVector3 point;
        switch (e.desc.shape.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            btVector3 a = et.getOrigin(), b = a;
            if (e.desc.shape.kind == ShapeKind::Capsule) {
                btVector3 axis = capsuleAxis(e, et) * e.halfSegment;
                a -= axis;
                b += axis;
            }
            // Growing one shape by the other's radius turns the sweep of a round shape into a ray
            // from its centre.
            double r = e.radius + c.radius;
            btVector3 n;
            if (c.halfSegment <= 0) {
                // A sphere against a sphere or capsule: a ray against the grown shape.
                if (!rayCapsule(c.center, c.dir, a, b, r, t, n)) return false;
                // The ray ends at the cast's centre; stepping back by its own radius along the
                // normal gives the point on the surface. For a sphere target a equals b, and
                // rayCapsule reduces to raySphere.
                out = {t, n, c.center + c.dir * t - n * c.radius};
                return true;
            }
            if (e.desc.shape.kind == ShapeKind::Sphere) {
                // A capsule against a sphere: the sphere's centre as a ray against the grown cast.
                btVector3 ca = c.center - c.axis * c.halfSegment, cb = c.center + c.axis * c.halfSegment;
                // Seen from the moving capsule, the resting sphere's centre travels along -dir.
                // The normal this gives points from the cast to the sphere, so it is not used.
                if (!rayCapsule(a, -c.dir, ca, cb, r, t, n)) return false;
                // The capsule's segment is moved to the moment of contact, and the direction from
                // the sphere's centre to its nearest point is the normal on the sphere.
                btVector3 q = closestOnSegment(a, ca + c.dir * t, cb + c.dir * t);
                btVector3 normal = (q - a).normalized();
                out = {t, normal, a + normal * e.radius};
                return true;
            }
            // Capsule against capsule has no closed form here. Starting 0.001 short of the
            // estimate leaves room for an estimate slightly past the contact.
            return advance(c, other, otherT, estimate * c.length - 1e-3, out);
        }
        case ShapeKind::Box: {
            btMatrix3x3 basis = et.getBasis();
            btVector3 local = basis.transpose() * estimateNormal;
            // The face whose axis dominates the estimated normal is tried first. At an edge or
            // corner this may be the wrong one; then the point misses its flat and advance
            // decides.
            int axis = local.closestAxis();
            double sign = local[axis] >= 0 ? 1 : -1;
            btVector3 ln(0, 0, 0);
            ln[axis] = sign;
            btVector3 n = basis * ln;
            btVector3 onPlane = et.getOrigin() + n * e.halfExtents[axis];
            if (planeContact(c, n, onPlane, t, point)) {
                auto onFlat = [&](const btVector3& p) { return onBoxFace(e, et, axis, p); };
                // A capsule parallel to the face touches along a segment. Its middle may hang over
                // the edge while one end is still on the face, so both ends are tried too.
                bool tie = c.halfSegment > 0 && std::abs(n.dot(c.axis)) < 1e-9;
                if (onFlat(point)) {
                    out = {t, n, point};
                    return true;
                }
                if (tie) {
                    for (double end : {-1.0, 1.0}) {
                        btVector3 p = point + c.axis * (c.halfSegment * end);
                        if (onFlat(p)) {
                            out = {t, n, p};
                            return true;
                        }
                    }
                }
            }
            return advance(c, other, otherT, estimate * c.length - 1e-3, out);
        }
        case ShapeKind::Mesh: {
            btVector3 n = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
            // A triangle with next to no area has no usable normal.
            if (n.length2() < 1e-24) return false;
            n.normalize();
            if (n.dot(c.center - corners[0]) < 0) n = -n;  // the face the cast comes from
            if (planeContact(c, n, corners[0], t, point)) {
                if (insideTriangle(corners, n, point)) {
                    out = {t, n, point};
                    return true;
                }
                if (c.halfSegment > 0 && std::abs(n.dot(c.axis)) < 1e-9) {
                    for (double end : {-1.0, 1.0}) {
                        btVector3 p = point + c.axis * (c.halfSegment * end);
                        if (insideTriangle(corners, n, p)) {
                            out = {t, n, p};
                            return true;
                        }
                    }
                }
            }
            return advance(c, other, otherT, estimate * c.length - 1e-3, out);
        }
        }
        return false;
    }

    // Open means that the planes gave no answer and the library's sweep has to run.
    enum class Decided { Hit, Miss, Open };

    // A cast against a box settled by its face planes alone, where they settle it exactly. The box lies
    // behind each of its planes, so a plane the cast is outside of and not closing on is never crossed
    // (touching along it is a graze); and the cast cannot touch the box before it reaches every plane
    // it is outside of, so the latest of those contacts is the first contact whenever its point lies on
    // the flat of that face. Edges and corners stay open for the library's estimate and `refine`.
    // This spares the library's iterative sweep for the floors and walls that most casts meet.
    Decided boxByPlanes(const Cast& c, const Entry& e, Exact& out) const {
        const btTransform et = shapeTransform(e);
        const btMatrix3x3 basis = et.getBasis();
        double latest = -std::numeric_limits<double>::infinity();
        int face = -1;
        btVector3 faceNormal(0, 0, 0), facePoint(0, 0, 0);
        for (int axis = 0; axis < 3; ++axis) {
            for (double sign : {-1.0, 1.0}) {
                btVector3 ln(0, 0, 0);
                ln[axis] = sign;
                const btVector3 n = basis * ln;
                const btVector3 onPlane = et.getOrigin() + n * e.halfExtents[axis];
                // A sphere of radius 0.5 at (0, 3, 0) cast down at a box of half extent 1 at the
                // origin: the top plane has gap 2.5 - 1 = 1.5 and approach 1, so t = 1.5. The
                // other five gaps are negative and are passed over. The point (0, 1, 0) is on the
                // flat, so this is a hit at 1.5.
                const btVector3 s = coreSupport(c, n) - n * c.radius;
                const double gap = n.dot(s - onPlane);
                if (gap < -1e-9) continue;
                const double approach = -c.dir.dot(n);
                if (approach <= 1e-12) return Decided::Miss;
                const double t = gap / approach;
                if (t > latest) {
                    latest = t;
                    face = axis;
                    faceNormal = n;
                    facePoint = s + c.dir * t;
                }
            }
        }
        // Behind all six planes means that the cast may already overlap the box; refine judges the
        // start pose.
        if (face < 0) return Decided::Open;
        if (latest > c.length + 1e-9) return Decided::Miss;
        auto onFlat = [&](const btVector3& p) { return onBoxFace(e, et, face, p); };
        const double t = std::max(0.0, latest);
        if (onFlat(facePoint)) {
            out = {t, faceNormal, facePoint};
            return Decided::Hit;
        }
        // A capsule lying flat against the face touches it along a segment: either end may be on it.
        if (c.halfSegment > 0 && std::abs(faceNormal.dot(c.axis)) < 1e-9) {
            for (double end : {-1.0, 1.0}) {
                btVector3 p = facePoint + c.axis * (c.halfSegment * end);
                if (onFlat(p)) {
                    out = {t, faceNormal, p};
                    return Decided::Hit;
                }
            }
        }
        return Decided::Open;
    }

    // --- casts
    struct SweepCollector : btCollisionWorld::ConvexResultCallback {
        const Impl& impl;
        const QueryFilter& filter;
        const Cast& cast;
        bool found = false;
        Exact best{};
        const Entry* bestEntry = nullptr;

        SweepCollector(const Impl& i, const QueryFilter& f, const Cast& c) : impl(i), filter(f), cast(c) {}

        // The library asks before its own sweep of each candidate: boxes the face planes settle are
        // taken here and skip it.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Entry& e = impl.entryOf(o);
            if (!impl.accepts(e, filter)) return false;
            if (e.desc.shape.kind != ShapeKind::Box) return true;
            Exact ex;
            switch (impl.boxByPlanes(cast, e, ex)) {
            case Decided::Open: return true;
            case Decided::Miss: return false;
            // The contact is already kept, so the library must not sweep this box again.
            // needsCollision is const in Bullet's interface, hence the cast.
            case Decided::Hit: const_cast<SweepCollector*>(this)->keep(ex, e); return false;
            }
            return true;
        }

        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const Entry& e = impl.entryOf(r.m_hitCollisionObject);
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Bullet gives triangle details for meshes; other shapes leave the pointer null.
            int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Exact ex;
            if (impl.refine(cast, e, tri, r.m_hitFraction, n, ex)) keep(ex, e);
            // Just an accepted contact shortens the fraction, so an estimate that refine rejects
            // does not hide colliders further along.
            return m_closestHitFraction;
        }

        void keep(const Exact& ex, const Entry& e) {
            if (ex.distance > cast.length + 1e-9) return;
            if (!found || ex.distance < best.distance) {
                found = true;
                best = ex;
                bestEntry = &e;
                // Tells Bullet how far is still worth looking: a contact at 2 on a path of 10
                // gives 0.2. The slight excess keeps rounding from cutting off colliders at nearly
                // the same distance. The length is above zero here, as cast returns early
                // otherwise.
                m_closestHitFraction = btScalar(std::min(1.0, ex.distance / cast.length + 1e-9));
            }
        }
    };

    // Fills in the cast's library shape and rotation, sweeps, and copies the best contact out.
    // c.shape points at the locals below, so it must not be used after the return. The hit is
    // written on success alone.
    bool cast(Cast& c, PhysicsHit& hit, const QueryFilter& filter) const {
        btSphereShape sphere(c.radius);
        btCapsuleShape capsule(c.radius, c.halfSegment * 2);
        if (c.halfSegment > 0) {
            // The library's capsule lies along y: turn y onto the cast's axis.
            btVector3 y(0, 1, 0);
            btVector3 axis = y.cross(c.axis);
            double s = axis.length();
            // For an axis along +x the cross product is (0, 0, -1) with length 1 and the angle is
            // 90 degrees, which turns y onto x. An axis along y or against it gives no turning
            // direction: the first needs no turn, the second a half turn about x.
            double angle = std::atan2(s, y.dot(c.axis));
            c.rotation = s > 1e-12 ? btQuaternion(axis / s, angle)
                                   : (y.dot(c.axis) < 0 ? btQuaternion(btVector3(1, 0, 0), SIMD_PI)
                                                        : btQuaternion::getIdentity());
            // Taken back from the rotation, so the exact formulas and the library's shape use the
            // same axis.
            c.axis = quatRotate(c.rotation, y);
            c.shape = &capsule;
        } else {
            c.shape = &sphere;
        }
        // A cast that goes nowhere hits nothing, even when it touches a collider. This also keeps
        // the fraction in keep from dividing by zero.
        if (c.length <= 0) {
            c.length = 0;
            return false;
        }
        SweepCollector collector(*this, filter, c);
        flushStatics();
        const_cast<btDiscreteDynamicsWorld&>(world).convexSweepTest(c.shape, castTransform(c, 0),
                                                                   castTransform(c, c.length), collector, 0);
        if (!collector.found) return false;
        hit.point = ours(collector.best.point);
        hit.normal = ours(collector.best.normal.normalized());
        hit.distance = float(collector.best.distance);
        hit.collider = idOf(*collector.bestEntry);
        hit.owner = collector.bestEntry->desc.owner;
        return true;
    }

    // --- rays
    struct RayCollector : btBroadphaseRayCallback {
        const Impl& impl;
        const QueryFilter& filter;
        btVector3 from, dir;
        double maxDistance;
        bool found = false;
        double bestT = 0;
        btVector3 bestN, bestPoint;
        const Entry* bestEntry = nullptr;

        RayCollector(const Impl& i, const QueryFilter& f, const btVector3& o, const btVector3& d, double maxD)
            : impl(i), filter(f), from(o), dir(d), maxDistance(maxD) {
            // The tree tests its node bounds with these precomputed values, which have to be set
            // before rayTest. A zero component gets Bullet's large number in place of an infinite
            // inverse.
            for (int k = 0; k < 3; ++k) {
                m_rayDirectionInverse[k] = d[k] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[k];
                m_signs[k] = m_rayDirectionInverse[k] < 0;
            }
            m_lambda_max = maxD;
        }

        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Entry& e = impl.entryOf(o);
            if (!impl.accepts(e, filter)) return true;
            double t;
            btVector3 n;
            if (!impl.rayAgainst(e, from, dir, maxDistance, t, n)) return true;
            if (t > maxDistance) return true;
            // Candidates arrive in tree order, not by distance, so each is compared with the best
            // so far. Returning true keeps the search going.
            if (!found || t < bestT) {
                found = true;
                bestT = t;
                bestN = n;
                bestEntry = &e;
            }
            return true;
        }
    };

    bool rayAgainst(const Entry& e, const btVector3& o, const btVector3& d, double maxDistance, double& t,
                    btVector3& n) const {
        btTransform et = shapeTransform(e);
        switch (e.desc.shape.kind) {
        case ShapeKind::Box: return rayBox(o, d, et, e.halfExtents, t, n);
        case ShapeKind::Sphere: return raySphere(o, d, et.getOrigin(), e.radius, t, n);
        case ShapeKind::Capsule: {
            btVector3 axis = capsuleAxis(e, et) * e.halfSegment;
            return rayCapsule(o, d, et.getOrigin() - axis, et.getOrigin() + axis, e.radius, t, n);
        }
        case ShapeKind::Mesh: {
            // The ray is tested against the one object with Bullet's triangle tree. Its fraction
            // is of the whole path, so 0.25 of a maximum of 40 becomes a distance of 10.
            btTransform from(btQuaternion::getIdentity(), o), to(btQuaternion::getIdentity(), o + d * maxDistance);
            btCollisionWorld::ClosestRayResultCallback cb(from.getOrigin(), to.getOrigin());
            btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(e.object.get()), e.shape.get(), et,
                                            cb);
            if (!cb.hasHit()) return false;
            t = cb.m_closestHitFraction * maxDistance;
            n = cb.m_hitNormalWorld.normalized();
            return true;
        }
        }
        return false;
    }

    bool ray(Vec3 origin, Vec3 direction, float maxDistance, PhysicsHit& hit, const QueryFilter& filter) const {
        // An infinite length passes and is clamped below; NaN would slip through the clamp and is
        // refused with a log line.
        if (!origin.isFinite() || !direction.isFinite() || std::isnan(maxDistance)) {
            Log::error(str("physics: refused a ray with a non-finite origin, direction or length"));
            return false;
        }
        btVector3 d = bt(direction);
        // A zero direction or negative length is an ordinary miss, without a log line. Two equal
        // ends of a linecast arrive here in this way.
        if (d.length2() < 1e-24 || !(maxDistance >= 0)) return false;
        d.normalize();
        double maxD = std::min(double(maxDistance), kMaxQueryDistance);
        btVector3 o = bt(origin);
        RayCollector collector(*this, filter, o, d, maxD);
        flushStatics();
        const_cast<btDbvtBroadphase&>(broadphase).rayTest(o, o + d * maxD, collector);
        if (!collector.found) return false;
        hit.point = ours(o + d * collector.bestT);
        hit.normal = ours(collector.bestN);
        hit.distance = float(collector.bestT);
        hit.collider = idOf(*collector.bestEntry);
        hit.owner = collector.bestEntry->desc.owner;
        return true;
    }

    // --- overlaps
    struct AabbCollector : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };

    struct TriangleCollector : btTriangleCallback {
        std::vector<int> indices;
        void processTriangle(btVector3*, int, int triangleIndex) override { indices.push_back(triangleIndex); }
    };

    // Deepest overlap between a convex shape and entry e; false when they do not touch.
    bool overlap(const btConvexShape* shape, const btTransform& t, const Entry& e, double& depth, btVector3& normal) const {
        btTransform et = shapeTransform(e);
        bool any = false;
        depth = 0;
        auto consider = [&](const btConvexShape* other, const btTransform& ot) {
            double d;
            btVector3 n, p;
            if (!gjk(shape, t, other, ot, d, n, p)) return;
            // A touch at depth zero counts as an overlap, so a trigger notices a collider resting
            // exactly against it. capsulePenetrations asks for more than zero on top of this.
            if (d <= 0 && (!any || -d > depth)) {
                any = true;
                depth = -d;
                normal = n;
            }
        };
        if (e.desc.shape.kind != ShapeKind::Mesh) {
            consider(convexOf(e), et);
            return any;
        }
        btVector3 mn, mx;
        // The shape's bounds in the mesh's own space, so that just the triangles near it are
        // tested.
        shape->getAabb(et.inverse() * t, mn, mx);
        TriangleCollector tris;
        static_cast<const btConcaveShape*>(e.shape.get())->processAllTriangles(&tris, mn, mx);
        for (int i : tris.indices) {
            btVector3 corners[3];
            triangle(e, i, et, corners);
            btTriangleShape ts(corners[0], corners[1], corners[2]);
            // Without a margin the triangle stays flat, and its surface is where its corners say.
            ts.setMargin(0);
            consider(&ts, btTransform::getIdentity());
        }
        return any;
    }

    // A face plane with the whole capsule (segment a-b, radius r) in front of it: no overlap, and no
    // closest-point query needed to say so.
    bool separatedFromBox(const btVector3& a, const btVector3& b, double r, const Entry& e) const {
        const btTransform et = shapeTransform(e);
        const btMatrix3x3 basis = et.getBasis();
        for (int axis = 0; axis < 3; ++axis) {
            const btVector3 n = basis.getColumn(axis);
            // A face at 1 and a radius of 0.5 give a reach of 1.5. Segment ends at 2 and 4 along
            // that axis are both beyond it, so the capsule is clear. Both ends must be on the same
            // side; one on each side proves nothing.
            const double reach = e.halfExtents[axis] + r + 1e-9;
            const double da = n.dot(a - et.getOrigin()), db = n.dot(b - et.getOrigin());
            if (std::min(da, db) > reach || std::max(da, db) < -reach) return true;
        }
        // Not proven apart, which does not mean overlapping; the caller goes on to the
        // closest-point query.
        return false;
    }

    // Objects whose bounds meet the shape's bounds. They need not touch, so callers follow up with
    // an exact test and their own filters.
    std::vector<const btCollisionObject*> candidates(const btCollisionShape* shape, const btTransform& t) const {
        btVector3 mn, mx;
        shape->getAabb(t, mn, mx);
        AabbCollector collector;
        flushStatics();
        const_cast<btDbvtBroadphase&>(broadphase).aabbTest(mn, mx, collector);
        return std::move(collector.found);
    }

    // Counts disabled colliders too. Any change of desc.motion must be wrapped in a -1 before and
    // a +1 after, or step would skip the simulation or run it for nothing.
    void countDynamic(const Entry& e, int sign) {
        if (e.desc.motion == MotionKind::Dynamic) dynamicCount = size_t(int64_t(dynamicCount) + sign);
    }

    // Collects the trigger pairs that touch now and queues the differences from the last step. The
    // search starts from the detectors, so its cost follows their number and not the size of the
    // level.
    void evaluateTriggers() {
        if (detectorsDirty) {
            detectors.clear();
            for (size_t i = 1; i < entries.size(); ++i)
                if (entries[i].used && entries[i].desc.detectsTriggers) detectors.push_back(uint32_t(i));
            detectorsDirty = false;
        }
        std::set<std::pair<uint64_t, uint64_t>> now;
        for (uint32_t index : detectors) {
            Entry& p = entries[index];
            // setEnabled does not mark the detector list for rebuilding, so disabled ones are
            // passed over here.
            if (!p.used || !p.enabled || !p.desc.detectsTriggers || !p.inWorld) continue;
            // overlap needs a convex shape on the detector's side, so a mesh does not look for
            // triggers.
            if (p.desc.shape.kind == ShapeKind::Mesh) continue;
            btTransform pt = shapeTransform(p);
            for (const btCollisionObject* o : candidates(p.shape.get(), pt)) {
                const Entry& q = entryOf(o);
                if (&q == &p || !q.enabled || (!q.desc.trigger && !p.desc.trigger)) continue;
                // With one trigger in the pair, the key is the same whichever side found it, and
                // the check below saves a second overlap test. Two triggers that both detect give
                // two pairs, one in each direction.
                const Entry& trigger = q.desc.trigger ? q : p;
                const Entry& other = q.desc.trigger ? p : q;
                auto pairKey = std::make_pair(key(idOf(trigger)), key(idOf(other)));
                if (now.count(pairKey)) continue;
                double depth;
                btVector3 n;
                if (overlap(convexOf(p), pt, q, depth, n)) now.insert(pairKey);
            }
        }
        // An exit is told while both colliders still exist and are enabled. One that was removed
        // or switched off ends its pairs without an event.
        auto alive = [&](uint64_t k) {
            const Entry* e = get({uint32_t(k >> 32), uint32_t(k)});
            return e && e->enabled;
        };
        // Touching now but not last step is an enter, touching last step but not now an exit. With
        // last {A, B} and now {B, C}, C enters, A exits and B gives nothing.
        for (const auto& pair : now)
            if (!triggerPairs.count(pair))
                triggerEvents.push_back({{uint32_t(pair.first >> 32), uint32_t(pair.first)},
                                         {uint32_t(pair.second >> 32), uint32_t(pair.second)}, true});
        for (const auto& pair : triggerPairs)
            if (!now.count(pair) && alive(pair.first) && alive(pair.second))
                triggerEvents.push_back({{uint32_t(pair.first >> 32), uint32_t(pair.first)},
                                         {uint32_t(pair.second >> 32), uint32_t(pair.second)}, false});
        triggerPairs = std::move(now);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// On failure returns the empty handle and fills in error; nothing has been changed by then.
ColliderId PhysicsWorld::add(const ColliderDesc& desc, std::string& error) {
    assert(desc.layer >= 0 && desc.layer <= 31 && "collider layers are 0 to 31");
    if (!Impl::validShape(desc.shape, desc.scale, error)) return {};
    if (!desc.position.isFinite() || !desc.rotation.isFinite()) {
        error = "collider transform is not finite";
        return {};
    }
    Impl& m = *impl_;
    uint32_t index;
    if (!m.freeSlots.empty()) {
        index = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        index = uint32_t(m.entries.size());
        // Growing the array may move every entry, so Entry references from before this call are
        // stale. Bullet's objects are held by pointer and stay where they are.
        m.entries.emplace_back();
    }
    Impl::Entry& e = m.entries[index];
    e.used = true;
    e.enabled = true;
    // A new slot starts at 1. Once slot 5 is freed and reused, the handle {5, 1} no longer matches
    // the entry's generation 2.
    e.generation += 1;
    e.desc = desc;
    e.desc.rotation = desc.rotation.normalized();
    // The assert is gone in builds with NDEBUG; the clamp still keeps the layer in range there.
    e.desc.layer = std::clamp(desc.layer, 0, 31);
    // Each of these needs the one before: the object points at the shape, and the world needs the
    // object.
    m.buildShape(e);
    m.buildObject(e);
    m.addToWorld(e);
    m.countDynamic(e, +1);
    m.detectorsDirty = true;
    ++m.live;
    return {index, e.generation};
}

void PhysicsWorld::remove(ColliderId id) {
    Impl& m = *impl_;
    Impl::Entry* e = m.get(id);
    if (!e) return;
    // Must come first, as it reads desc.motion, which is reset below.
    m.countDynamic(*e, -1);
    m.detectorsDirty = true;
    // The object has to leave the world before it is deleted. The generation stays in the slot, so
    // old handles keep failing when it is reused.
    m.removeFromWorld(*e);
    e->object.reset();
    e->shape.reset();
    e->meshData.reset();
    e->desc = {};
    e->used = false;
    m.freeSlots.push_back(id.index);
    --m.live;
}

bool PhysicsWorld::contains(ColliderId id) const { return impl_->get(id) != nullptr; }
size_t PhysicsWorld::colliderCount() const { return impl_->live; }

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    Impl::Entry* e = impl_->get(id);
    // A disabled collider keeps its slot, handle and shape, and gives up just its place in the
    // broadphase.
    if (!e || e->enabled == enabled) return;
    e->enabled = enabled;
    if (enabled) {
        impl_->placeObject(*e);
        impl_->addToWorld(*e);
    } else {
        impl_->removeFromWorld(*e);
    }
}

bool PhysicsWorld::enabled(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    return e && e->enabled;
}

bool PhysicsWorld::setTransform(ColliderId id, Vec3 position, Quat rotation) {
    Impl::Entry* e = impl_->get(id);
    if (!e) return false;
    // A refused pose leaves the collider at its last good one.
    if (!position.isFinite() || !rotation.isFinite()) {
        Log::error("physics: refused a non-finite collider transform");
        return false;
    }
    e->desc.position = position;
    e->desc.rotation = rotation.normalized();
    impl_->placeObject(*e);
    return true;
}

bool PhysicsWorld::setScale(ColliderId id, Vec3 scale, std::string& error) {
    Impl::Entry* e = impl_->get(id);
    if (!e) return false;
    // Rebuilding a shape is costly, above all for a mesh, so an unchanged scale stops here.
    if (e->desc.scale == scale) return true;
    // Checked before anything is stored, so a refused scale leaves the collider working with its
    // old one.
    if (!Impl::validShape(e->desc.shape, scale, error)) return false;
    e->desc.scale = scale;
    impl_->rebuild(*e);
    return true;
}

bool PhysicsWorld::setShape(ColliderId id, const ShapeDesc& shape, std::string& error) {
    Impl::Entry* e = impl_->get(id);
    if (!e) return false;
    if (!Impl::validShape(shape, e->desc.scale, error)) return false;
    // No comparison with the current shape is made, so each accepted call costs a rebuild; callers
    // should pass real changes.
    e->desc.shape = shape;
    impl_->rebuild(*e);
    return true;
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
    assert(layer >= 0 && layer <= 31 && "collider layers are 0 to 31");
    // No rebuild is needed: accepts reads the layer from desc at query time, and Bullet is not
    // told about it.
    if (Impl::Entry* e = impl_->get(id)) e->desc.layer = std::clamp(layer, 0, 31);
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
    Impl::Entry* e = impl_->get(id);
    if (!e || e->desc.trigger == trigger) return;
    e->desc.trigger = trigger;
    // The trigger flag settles the object's collision flags and its broadphase group, both set
    // while it is built and inserted.
    impl_->rebuild(*e);
}

void PhysicsWorld::setMotion(ColliderId id, MotionKind motion, float mass) {
    Impl::Entry* e = impl_->get(id);
    if (!e) return;
    if (e->desc.motion == motion && e->desc.mass == mass) return;
    impl_->countDynamic(*e, -1);
    e->desc.motion = motion;
    impl_->countDynamic(*e, +1);
    // An unusable mass falls back to 1 instead of being refused.
    e->desc.mass = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
    impl_->rebuild(*e);
}

void PhysicsWorld::setDetectsTriggers(ColliderId id, bool detects) {
    if (Impl::Entry* e = impl_->get(id)) {
        e->desc.detectsTriggers = detects;
        impl_->detectorsDirty = true;
    }
}

Vec3 PhysicsWorld::position(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    // This is the object's origin, not the shape's centre. Like the getters below it answers a
    // stale handle with a default, so a caller that must tell the two apart asks contains first.
    return e ? e->desc.position : Vec3{};
}
Quat PhysicsWorld::rotation(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    return e ? e->desc.rotation : Quat{};
}
int PhysicsWorld::layer(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    return e ? e->desc.layer : 0;
}
bool PhysicsWorld::isTrigger(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    return e && e->desc.trigger;
}
MotionKind PhysicsWorld::motion(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    return e ? e->desc.motion : MotionKind::Static;
}
void* PhysicsWorld::owner(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    return e ? e->desc.owner : nullptr;
}
const ShapeDesc* PhysicsWorld::shape(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    // Points into the entry array, so it must not be kept across an add or remove.
    return e ? &e->desc.shape : nullptr;
}

Vec3 PhysicsWorld::velocity(ColliderId id) const {
    const Impl::Entry* e = impl_->get(id);
    if (!e) return {};
    if (auto* body = btRigidBody::upcast(e->object.get())) return ours(body->getLinearVelocity());
    return {};
}

void PhysicsWorld::setVelocity(ColliderId id, Vec3 velocity) {
    Impl::Entry* e = impl_->get(id);
    if (!e || !velocity.isFinite()) return;
    if (auto* body = btRigidBody::upcast(e->object.get())) {
        body->setLinearVelocity(bt(velocity));
        // A sleeping body is not moved by the simulation, so it is woken for the new velocity to
        // take effect.
        body->activate(true);
    }
}

// Publishes queued statics, simulates if there is something dynamic, reads the bodies back, then
// looks for trigger changes. Triggers are evaluated even when the simulation is skipped, since
// kinematic colliders and movers may have moved.
void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    m.flushStatics();
    // The simulation sorts every collision object into islands each step, so it only runs while
    // something is falling; static and kinematic colliders need nothing from it.
    if (m.dynamicCount > 0 && std::isfinite(dt) && dt > 0) {
        // With zero substeps Bullet advances by exactly dt in one go, without its fixed-step
        // accumulator.
        m.world.stepSimulation(dt, 0);
        for (Impl::Entry& e : m.entries) {
            if (!e.used || !e.inWorld || e.desc.motion != MotionKind::Dynamic) continue;
            const btTransform& t = e.object->getWorldTransform();
            Quat rotation = ours(t.getRotation());
            e.desc.rotation = rotation;
            // The reverse of shapeTransform: the body sits at the shape's centre, so the turned
            // offset is taken off. An upright body at (4, 6, 0) with offset (0, 1, 0) puts its
            // object at (4, 5, 0).
            e.desc.position = ours(t.getOrigin() - t.getBasis() * e.scaledCenter);
        }
    }
    m.evaluateTriggers();
}

// Hands the list over and leaves an empty one, so an event is delivered once and events queued
// during delivery wait for the next take.
std::vector<TriggerPairEvent> PhysicsWorld::takeTriggerEvents() { return std::exchange(impl_->triggerEvents, {}); }
// step itself produces no contacts; they are queued from outside and wait until they are taken.
void PhysicsWorld::queueContact(const ContactEvent& event) { impl_->contactEvents.push_back(event); }
std::vector<ContactEvent> PhysicsWorld::takeContactEvents() { return std::exchange(impl_->contactEvents, {}); }

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, PhysicsHit& hit,
                           const QueryFilter& filter) const {
    return impl_->ray(origin, direction, maxDistance, hit, filter);
}

bool PhysicsWorld::linecast(Vec3 from, Vec3 to, PhysicsHit& hit, const QueryFilter& filter) const {
    Vec3 d = to - from;
    // The distance in the hit is in world units from `from`, not a fraction of the segment.
    return impl_->ray(from, d, d.length(), hit, filter);
}

namespace {
bool validCast(Vec3 origin, Vec3 direction, float radius, float maxDistance) {
    // An infinite length is allowed, as the casts clamp it to kMaxQueryDistance; just NaN is
    // refused.
    if (!origin.isFinite() || !direction.isFinite() || !std::isfinite(radius) || std::isnan(maxDistance)) {
        Log::error("physics: refused a cast with a non-finite origin, direction, radius or length");
        return false;
    }
    if (!(radius > 0)) {
        Log::error(str("physics: refused a cast with radius ", radius));
        return false;
    }
    // A zero direction or negative length is a quiet miss, as it is for rays.
    return direction.sqrLength() > 1e-24f && maxDistance >= 0;
}
}  // namespace

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, PhysicsHit& hit,
                              const QueryFilter& filter) const {
    if (!validCast(origin, direction, radius, maxDistance)) return false;
    Impl::Cast c;
    c.center = bt(origin);
    c.radius = radius;
    // The plane and sphere formulas take the direction as a unit vector, so it is normalised here.
    c.dir = bt(direction).normalized();
    c.length = std::min(double(maxDistance), kMaxQueryDistance);
    return impl_->cast(c, hit, filter);
}

bool PhysicsWorld::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance,
                               PhysicsHit& hit, const QueryFilter& filter) const {
    if (!validCast(point1, direction, radius, maxDistance) || !point2.isFinite()) return false;
    Impl::Cast c;
    btVector3 a = bt(point1), b = bt(point2);
    c.center = (a + b) * 0.5;
    // Points (0, 0, 0) and (0, 2, 0) give centre (0, 1, 0) and half segment 1. Equal points give
    // 0, and the cast runs as a sphere; the axis is then a placeholder that avoids normalising a
    // zero vector.
    c.halfSegment = (b - a).length() * 0.5;
    c.axis = c.halfSegment > 0 ? (b - a).normalized() : btVector3(0, 1, 0);
    c.radius = radius;
    c.dir = bt(direction).normalized();
    c.length = std::min(double(maxDistance), kMaxQueryDistance);
    return impl_->cast(c, hit, filter);
}

std::vector<Penetration> PhysicsWorld::capsulePenetrations(Vec3 point1, Vec3 point2, float radius,
                                                           const QueryFilter& filter) const {
    std::vector<Penetration> out;
    // Bad input gives an empty list without a log line; the negated comparison catches a NaN
    // radius as well.
    if (!point1.isFinite() || !point2.isFinite() || !(radius > 0)) return out;
    const Impl& m = *impl_;
    btVector3 a = bt(point1), b = bt(point2);
    btVector3 axis = b - a;
    double half = axis.length() * 0.5;
    btCapsuleShape capsule(radius, half * 2);
    btQuaternion rotation = btQuaternion::getIdentity();
    // Turns Bullet's y-aligned capsule onto the segment, in the same way as Impl::cast.
    if (half > 0) {
        btVector3 y(0, 1, 0), dir = axis / (half * 2);
        btVector3 c = y.cross(dir);
        double s = c.length();
        if (s > 1e-12) rotation = btQuaternion(c / s, std::atan2(s, y.dot(dir)));
        else if (y.dot(dir) < 0) rotation = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
    }
    btTransform t(rotation, (a + b) * 0.5);
    for (const btCollisionObject* o : m.candidates(&capsule, t)) {
        const Impl::Entry& e = m.entryOf(o);
        // Triggers are left out even if the filter includes them, because nothing should be pushed
        // out of a trigger volume.
        if (!m.accepts(e, filter) || e.desc.trigger) continue;
        // A cheap rejection that spares the closest-point query for boxes whose bounds merely come
        // near.
        if (e.desc.shape.kind == ShapeKind::Box && m.separatedFromBox(a, b, radius, e)) continue;
        double depth;
        btVector3 n;
        // A bare touch has depth zero and needs no separating. A mesh gives one entry, for its
        // deepest triangle.
        if (m.overlap(&capsule, t, e, depth, n) && depth > 0)
            out.push_back({ours(n.normalized()), float(depth), m.idOf(e)});
    }
    // Deepest first, so a caller that settles the worst overlap can take the front.
    std::sort(out.begin(), out.end(), [](const Penetration& x, const Penetration& y) { return x.depth > y.depth; });
    return out;
}

void PhysicsWorld::optimize() {
    // Queued statics must be in the tree first, or the optimisation would leave them out.
    impl_->flushStatics();
    impl_->broadphase.optimize();
}

// --- the library's own calls on the same world, for benchmarks
bool RawBulletQueries::rayTest(const PhysicsWorld& w, Vec3 from, Vec3 to) {
    // These calls skip accepts and refine, so their hits follow Bullet's own filters and
    // tolerances and may differ from the casts above.
    btCollisionWorld::ClosestRayResultCallback cb(bt(from), bt(to));
    // Without the flush the library would search a world that still lacks the queued statics.
    w.impl().flushStatics();
    w.impl().world.rayTest(bt(from), bt(to), cb);
    return cb.hasHit();
}

bool RawBulletQueries::sphereSweep(const PhysicsWorld& w, Vec3 from, Vec3 to, float radius) {
    btSphereShape sphere(radius);
    btCollisionWorld::ClosestConvexResultCallback cb(bt(from), bt(to));
    w.impl().flushStatics();
    w.impl().world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), bt(from)),
                                   btTransform(btQuaternion::getIdentity(), bt(to)), cb, 0);
    return cb.hasHit();
}

bool RawBulletQueries::capsuleSweep(const PhysicsWorld& w, Vec3 from, Vec3 to, float radius, float height) {
    // height includes the caps while Bullet wants the part between them: height 2 with radius 0.5
    // gives 1. A height shorter than both caps is clamped to 0, which leaves a sphere.
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    btCollisionWorld::ClosestConvexResultCallback cb(bt(from), bt(to));
    w.impl().flushStatics();
    w.impl().world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), bt(from)),
                                   btTransform(btQuaternion::getIdentity(), bt(to)), cb, 0);
    return cb.hasHit();
}

}  // namespace leaprun
