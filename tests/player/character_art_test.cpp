#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "level/character_holder.h"
#include "platform/look/mesh_renderer.h"
#include "player/player_fixture.h"

namespace leaprun::test {
namespace {

// The shipped characters' models and clips, as content: what the animator binds to, where the run's
// footsteps fall, what moves the character by root motion, and the pose sheet kept for looking at them.
class CharacterArt : public PlayerFixture {
protected:
    CharacterArt() : PlayerFixture("") {}

    // The character templates the game offers, as the character holder lists them.
    std::vector<PlayerController*> characters() {
        GameObject* holder = loader.loadTemplate(world, "templates/level/character_holder.json");
        std::vector<PlayerController*> out;
        for (const Ref<PlayerController>& c : holder->getComponent<CharacterHolder>()->Characters) out.push_back(c.get());
        EXPECT_GE(out.size(), 2u);
        return out;
    }
    static const AnimatorController& controllerOf(PlayerController* character) {
        return *character->gameObject()->getComponent<Animator>()->controller;
    }
    // A figure of the character's model under a bare animator: no behaviour sets its parameters.
    Animator* figure(PlayerController* character) {
        GameObject* o = world.createObject("Figure");
        GameObject* model = character->gameObject()->find("Body");
        world.instantiate(model, o)->setName("Body");
        Animator* a = o->addComponent<Animator>();
        a->controller = character->gameObject()->getComponent<Animator>()->controller;
        return a;
    }
    // The lowest point of a box-shaped foot, over its eight corners.
    static float soleHeight(GameObject* foot) {
        float lowest = 1e9f;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) lowest = std::min(lowest, foot->transformPoint({x, y, z}).y);
        return lowest;
    }
};

TEST_F(CharacterArt, EveryStateHasAClipKeyingEveryJointAndEveryCharactersModelHasThem) {
    for (PlayerController* character : characters()) {
        const AnimatorController& controller = controllerOf(character);
        GameObject* root = character->gameObject();
        // What any clip animates; each clip must key all of it, or a limb keeps the last state's pose.
        std::set<std::pair<std::string, CurveProperty>> channels;
        for (const AnimationClip& clip : controller.clips())
            for (const ClipCurve& curve : clip.curves) channels.insert({curve.path, curve.property});
        for (const char* limb : {"Body/Spine/ArmR", "Body/Spine/ArmL", "Body/LegR", "Body/LegL"})
            EXPECT_TRUE(channels.count({limb, CurveProperty::LocalRotation})) << limb;

        for (const AnimatorState& state : controller.states()) {
            const AnimationClip* clip = controller.clipOf(state);
            ASSERT_NE(clip, nullptr) << state.name;
            std::set<std::pair<std::string, CurveProperty>> keyed;
            for (const ClipCurve& curve : clip->curves) keyed.insert({curve.path, curve.property});
            EXPECT_EQ(keyed, channels) << state.name << " (clip " << clip->name << ")";
        }
        for (const auto& [path, property] : channels) {
            GameObject* joint = root->find(path);
            ASSERT_NE(joint, nullptr) << root->name() << " has no " << path;
            // A scaled joint would stretch its limbs askew as they swing: only the mesh leaves carry scale.
            EXPECT_EQ(joint->localScale(), Vec3::one()) << root->name() << ":" << path;
            EXPECT_EQ(joint->getComponent<MeshRenderer>(), nullptr) << root->name() << ":" << path;
        }
    }
}

TEST_F(CharacterArt, TheRunsTwoFootStepsFallOnAlternateFeetAsEachLands) {
    for (PlayerController* character : characters()) {
        const AnimatorController& controller = controllerOf(character);
        const AnimationClip* run = controller.clipOf(controller.states()[controller.stateIndex("Run")]);
        std::vector<float> steps;
        for (const AnimationEvent& e : run->events)
            if (e.method == "FootStep") steps.push_back(e.time);
        ASSERT_EQ(steps.size(), 2u) << "one footfall of each foot per cycle";

        Animator* anim = figure(character);
        anim->setBool("isGrounded", true);
        anim->setFloat("speed", character->moveSpeed);  // else the run gives way to idle at once
        GameObject* feet[2] = {anim->gameObject()->find("Body/LegL/KneeL/Foot"),
                               anim->gameObject()->find("Body/LegR/KneeR/Foot")};
        ASSERT_TRUE(feet[0] && feet[1]);
        int previous = -1;
        for (float t : steps) {
            anim->play("Run");
            anim->advance(t);
            const float soles[2] = {soleHeight(feet[0]), soleHeight(feet[1])};
            const int down = soles[0] < soles[1] ? 0 : 1;
            SCOPED_TRACE(character->gameObject()->name() + " at " + std::to_string(t));
            EXPECT_NEAR(soles[down], 0, 0.04f) << "the stepping foot is on the ground";
            EXPECT_GT(soles[1 - down], 0.1f) << "the other foot is in the air";
            EXPECT_NE(down, previous) << "the feet take turns";
            previous = down;
        }
    }
}

TEST_F(CharacterArt, ClimbsAndDeathMoveByRootMotionAndClimbsEndWithinTheirClimbTime) {
    for (PlayerController* character : characters()) {
        const AnimatorController& controller = controllerOf(character);
        SCOPED_TRACE(character->gameObject()->name());
        auto clipOf = [&](const char* state) { return controller.clipOf(controller.states()[controller.stateIndex(state)]); };
        // The climb routine hands the character back after its climb time, whatever the clip does then.
        const std::pair<const char*, float> climbs[] = {{"LedgeClimb", character->climbingLedgeTime},
                                                        {"LowLedgeClimb", character->climbingLBObjTime}};
        for (const auto& [state, climbTime] : climbs) {
            const AnimationClip* clip = clipOf(state);
            ASSERT_TRUE(clip->hasRootMotion()) << state;
            EXPECT_LE(clip->duration, climbTime) << state;
            const Vec3 end = clip->rootOffset(clip->duration);
            EXPECT_GT(end.y, 0) << state << " rises onto the ledge";
            EXPECT_GT(end.z, character->gameObject()->getComponent<CapsuleMover>()->radius) << state << " steps past its edge";
        }
        EXPECT_TRUE(clipOf("Death")->hasRootMotion());
    }
}

TEST_F(CharacterArt, ThePoseSheetReachesEveryStateItNames) {
    const std::string file = std::string(LEAPRUN_TEST_DIR) + "/player/fixtures/character_poses.json";
    world.adopt(loader.buildFromText(world, readContentFile(file), file));
    frames(120);
    std::set<std::string> shown;
    for (Animator* a : world.findObjectsOfType<Animator>()) {
        // "Runner Slide", "Runner LedgeClimb 0.3": the state follows the character's name.
        const std::string& name = a->gameObject()->name();
        const size_t from = name.find(' ') + 1;
        const std::string state = name.substr(from, name.find(' ', from) - from);
        EXPECT_EQ(a->currentStateName(), state) << name;
        shown.insert(state);
    }
    std::set<std::string> all;
    for (const AnimatorState& s : controllerOf(characters().front()).states()) all.insert(s.name);
    EXPECT_EQ(shown, all);
}

}  // namespace
}  // namespace leaprun::test
