#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/mover_hit.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

using namespace leaprun;

namespace {

// Journals the physics hooks its object receives.
class Probe final : public Component {
public:
    std::vector<std::string>* journal = nullptr;

    void onTriggerEnter(Collider& other) override { note("enter", other.gameObject()); }
    void onTriggerExit(Collider& other) override { note("exit", other.gameObject()); }
    void onContact(const ContactInfo& c) override { note("contact", c.gameObject.get()); }
    void onMoverHit(const MoverHit& h) override { note("hit", h.gameObject.get()); }

private:
    void note(const char* what, GameObject* other) {
        journal->push_back(gameObject()->name() + " " + what + " " + (other ? other->name() : "?"));
    }
};

struct Scene {
    std::vector<std::string> journal;  // outlives the world, whose teardown may still journal
    World world;

    Scene() { world.setFixedFrameTime(Time::kPhysicsStep); }  // one physics step per frame

    GameObject* box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        GameObject* o = world.createObject(name);
        o->setActive(false);
        o->setPosition(position);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        o->setActive(true);
        return o;
    }
    GameObject* mover(const std::string& name, Vec3 position) {
        GameObject* o = world.createObject(name);
        o->setPosition(position);
        o->addComponent<CapsuleMover>();
        return o;
    }
    void probe(GameObject* o) { o->addComponent<Probe>()->journal = &journal; }
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    // Only the lines of one kind of hook.
    std::vector<std::string> take(const std::string& what) {
        std::vector<std::string> out;
        for (const std::string& l : take())
            if (l.find(" " + what + " ") != std::string::npos) out.push_back(l);
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0);
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(PhysicsComponents, TriggersReachBothObjectsAndLeaveSilently) {
    Scene s;
    s.box("Floor", {0, -0.5f, 0}, {100, 1, 4});
    GameObject* zone = s.box("Zone", {5, 1, 0}, {1, 2, 4}, true);
    GameObject* player = s.mover("Player", {0, 0.05f, 0});
    s.probe(zone);
    s.probe(player);
    auto* mover = player->getComponent<CapsuleMover>();

    mover->move({5, 0, 0});
    s.frames(1);
    EXPECT_EQ(s.take("enter"), (Lines{"Zone enter Player", "Player enter Zone"}));
    mover->move({5, 0, 0});
    s.frames(1);
    EXPECT_EQ(s.take("exit"), (Lines{"Zone exit Player", "Player exit Zone"}));

    // Deactivated inside: no exit; active again while still inside: enters again.
    mover->move({-5, 0, 0});
    s.frames(1);
    s.take();
    player->setActive(false);
    s.frames(2);
    EXPECT_TRUE(s.take("exit").empty());
    player->setActive(true);
    s.frames(1);
    EXPECT_EQ(s.take("enter"), (Lines{"Zone enter Player", "Player enter Zone"}));

    // Destroyed inside: it leaves physics at once, and nobody hears an exit.
    s.world.destroy(zone);
    s.frames(3);
    EXPECT_TRUE(s.take("exit").empty());
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({5.8f, 5, 0}, Vec3::down(), hit, 10, LayerMask::everything(), QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject->name(), "Floor");
}

TEST(PhysicsComponents, MoverHitsGoToItsObjectAndFirstTouchesToBoth) {
    Scene s;
    GameObject* floor = s.box("Floor", {0, -0.5f, 0}, {100, 1, 4});
    GameObject* wall = s.box("Wall", {3.1f, 2, 0}, {0.2f, 4, 4});
    GameObject* player = s.mover("Player", {0, 0.05f, 0});
    s.probe(player);
    s.probe(wall);
    s.probe(floor);
    auto* mover = player->getComponent<CapsuleMover>();

    s.world.frame(0);  // hooks outside a move come only from physics steps
    s.take();
    mover->move({1, 0, 0});
    EXPECT_EQ(s.take(), (Lines{"Player hit Floor"}));
    s.frames(1);
    EXPECT_EQ(s.take(), (Lines{"Player contact Floor", "Floor contact Player"}));
    mover->move({5, 0, 0});
    EXPECT_EQ(s.take(), (Lines{"Player hit Wall", "Player hit Floor"}));
    s.frames(1);
    EXPECT_EQ(s.take(), (Lines{"Player contact Wall", "Wall contact Player"}));
    EXPECT_NEAR(player->position().x, 3 - 0.5f - mover->skinWidth, 1e-3f);

    // Switched off it goes through the wall and touches nothing.
    mover->setDetectCollisions(false);
    mover->move({2, 0, 0});
    s.frames(1);
    EXPECT_TRUE(s.take().empty());
    EXPECT_GT(player->position().x, 3.2f);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(player->position() + Vec3{0, 1, -5}, Vec3::forward(), hit, 10));
    mover->setDetectCollisions(true);
    ASSERT_TRUE(Physics::raycast(player->position() + Vec3{0, 1, -5}, Vec3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject.get(), player);
}

TEST(PhysicsComponents, MoverFollowsCodeThatMovesItsObjectAndRefusesBadValues) {
    Scene s;
    s.box("Floor", {0, -0.5f, 0}, {100, 1, 4});
    GameObject* player = s.mover("Player", {0, 0.05f, 0});
    auto* mover = player->getComponent<CapsuleMover>();
    player->setPosition({20, 0.05f, 0});  // a teleport
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({20, 5, 0}, Vec3::down(), hit, 10));  // takes effect before the next move
    s.world.frame(0);
    ASSERT_TRUE(Physics::raycast({20, 5, 0}, Vec3::down(), hit, 10));
    EXPECT_EQ(hit.gameObject.get(), player);
    EXPECT_NEAR(hit.point.y, 2.05f, 1e-4f);

    // A slide shrinks the capsule; the next move uses it.
    mover->height = 1.2f;
    mover->center = {0, 0.6f, 0};
    mover->move({0, -0.01f, 0});
    ASSERT_TRUE(Physics::raycast({20, 5, 0}, Vec3::down(), hit, 10));
    EXPECT_NEAR(hit.point.y, 1.25f, 1e-3f);

    LogCapture log;
    mover->radius = -1;
    mover->move({0.1f, 0, 0});
    EXPECT_TRUE(log.containsSubstring("CapsuleMover on Player refused"));
    EXPECT_FLOAT_EQ(mover->radius, 0.5f);
    Vec3 before = player->position();
    mover->move({NAN, 0, 0});
    EXPECT_EQ(player->position(), before);
    EXPECT_TRUE(player->position().isFinite());
}

TEST(PhysicsComponents, BodiesFallLandAndSwitchToKinematic) {
    Scene s;
    s.box("Floor", {0, -0.5f, 0}, {100, 1, 4});
    GameObject* crate = s.world.createObject("Crate");
    crate->setActive(false);
    crate->setPosition({0, 10, 0});
    crate->addComponent<BoxCollider>();
    auto* body = crate->addComponent<Rigidbody>();
    crate->setActive(true);
    s.frames(50);  // one second
    EXPECT_NEAR(crate->position().y, 10 - 0.5f * 9.81f, 0.15f);
    s.frames(100);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);

    body->isKinematic = true;  // the flag alone is enough
    crate->setPosition({10, 3, 0});
    s.frames(20);
    EXPECT_FLOAT_EQ(crate->position().y, 3);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({10, 10, 0}, Vec3::down(), hit, 20));
    EXPECT_EQ(hit.gameObject.get(), crate);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
    body->setKinematic(false);
    s.frames(5);
    EXPECT_LT(crate->position().y, 3);
}

TEST(PhysicsComponents, StaticCollidersFollowTheirObjectsAtEachStep) {
    Scene s;
    GameObject* platform = s.box("Platform", {0, 0, 0}, {2, 0.5f, 2});
    Layers::reset();
    Layers::setName(8, "Ground");
    platform->setLayer(8);
    platform->setPosition({0, 2, 0});
    s.world.frame(0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 10, 0}, 0.3f, Vec3::down(), hit, 20, Layers::mask({"Ground"})));
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-4f);
    EXPECT_LT((hit.normal - Vec3::up()).sqrLength(), 1e-10f);
    EXPECT_EQ(hit.collider.get(), platform->getComponent<BoxCollider>());
    s.world.destroy(platform);
    s.frames(1);
    EXPECT_TRUE(hit.gameObject.empty());  // a kept hit reads empty once its object is gone
    Layers::reset();
}

// Static colliders are synced only when something changed, never by looking at all of them: a move of
// the object or of an ancestor, a new parent, a layer, fields set right after joining, refresh().
TEST(PhysicsComponents, StaticCollidersAreSeenWhereCodePutsThem) {
    Scene s;
    GameObject* rig = s.world.createObject("Rig");
    GameObject* shelf = s.box("Shelf", {0, 1, 0}, {2, 0.5f, 2});
    shelf->setParent(rig);
    auto topAt = [&](float x) {
        RaycastHit hit;
        return Physics::raycast({x, 20, 0}, Vec3::down(), hit, 40) ? hit.point.y : -100.0f;
    };
    s.frames(1);
    ASSERT_NEAR(topAt(0), 1.25f, 1e-4f);
    rig->setPosition({0, 3, 0});
    EXPECT_NEAR(topAt(0), 4.25f, 1e-4f);  // the next query sees it moved, without waiting for a step

    // Put under another parent (keeping its place), which then moves.
    GameObject* lift = s.world.createObject("Lift");
    shelf->setParent(lift);
    lift->setPosition({10, 0, 0});
    s.frames(1);
    EXPECT_NEAR(topAt(10), 4.25f, 1e-4f);
    EXPECT_LT(topAt(0), -99);

    // A size set by code on a resting collider waits for its next change, or for refresh().
    auto* box = shelf->getComponent<BoxCollider>();
    box->size = {2, 2.5f, 2};
    s.frames(1);
    EXPECT_NEAR(topAt(10), 4.25f, 1e-4f);
    box->refresh();
    EXPECT_NEAR(topAt(10), 5.25f, 1e-4f);

    // Fields set right after the collider joins count from the next look at physics.
    GameObject* post = s.world.createObject("Post");
    post->setPosition({-10, 0, 0});
    post->addComponent<BoxCollider>()->size = {1, 6, 1};
    s.frames(1);
    EXPECT_NEAR(topAt(-10), 3.0f, 1e-4f);
}

TEST(PhysicsComponents, DegenerateShapesAreRefusedWithTheirObject) {
    Scene s;
    LogCapture log;
    GameObject* o = s.box("Broken", {0, 0, 0}, {1, 0, 1});
    EXPECT_TRUE(log.containsSubstring("BoxCollider on Broken refused: box size must be positive"));
    auto* c = o->getComponent<BoxCollider>();
    EXPECT_FALSE(c->inPhysics());
    c->size = {1, 1, 1};  // fixed by code: joins at the next step
    s.frames(1);
    EXPECT_TRUE(c->inPhysics());
    o->addComponent<SphereCollider>()->radius = 0;
    s.frames(1);
    EXPECT_TRUE(log.containsSubstring("SphereCollider on Broken refused"));
}

TEST(PhysicsComponents, MeshColliderJoinsOnceItHasTriangles) {
    Scene s;
    GameObject* ground = s.world.createObject("Ground");
    ground->setPosition({0, 1, 0});
    auto* mesh = ground->addComponent<MeshCollider>();
    EXPECT_FALSE(mesh->inPhysics());
    auto triangles = std::make_shared<TriangleMesh>();
    triangles->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    triangles->indices = {0, 1, 2, 0, 2, 3};
    mesh->setMesh(triangles);
    EXPECT_TRUE(mesh->inPhysics());
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 5, 1}, Vec3::down(), hit, 10));
    EXPECT_EQ(hit.gameObject.get(), ground);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_LT((hit.normal - Vec3::up()).sqrLength(), 1e-10f);
}
