#include "platform/animation/animator_preset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace leaprun {
namespace {

constexpr float kFrame = 0.125f;

// Idle -> Air needs the bool; Air -> Dash needs the float as well, so a state two transitions away
// shows that the preset keeps holding its values after the first one fired.
const char* kController = R"({
    "parameters": [{"name": "grounded", "type": "bool", "default": true}, {"name": "airborne", "type": "bool"},
                   {"name": "speed", "type": "float"}],
    "states": [{"name": "Idle"}, {"name": "Air"}, {"name": "Dash"}],
    "transitions": [
        {"from": "Idle", "to": "Air", "conditions": [{"parameter": "airborne", "equals": true}]},
        {"from": "Air", "to": "Dash", "conditions": [{"parameter": "speed", "greater": 3}]},
        {"from": "Air", "to": "Idle", "conditions": [{"parameter": "airborne", "equals": false}]}]})";

class AnimatorPresetTest : public ::testing::Test {
protected:
    World world;
    GameObject* figure = nullptr;
    Animator* anim = nullptr;
    AnimatorPreset* preset = nullptr;

    void SetUp() override {
        world.setFixedFrameTime(kFrame);
        figure = world.createObject("Figure");
        anim = figure->addComponent<Animator>();
        anim->controller = AnimatorController::fromText(kController, "anims/preset.json");
        preset = figure->addComponent<AnimatorPreset>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
};

TEST_F(AnimatorPresetTest, HoldsItsValuesFromTheDelayOnThroughTheControllersTransitions) {
    preset->bools = {"airborne"};
    preset->floats = {{"speed", 5}};
    preset->delay = 0.5f;
    frames(4);  // 0.5 s have passed before the fifth frame
    EXPECT_TRUE(anim->isInState("Idle"));
    EXPECT_FALSE(anim->getBool("airborne"));
    frames(1);
    EXPECT_TRUE(anim->getBool("airborne"));
    EXPECT_FLOAT_EQ(anim->getFloat("speed"), 5);
    frames(1);
    EXPECT_TRUE(anim->isInState("Dash"));
    // Someone else clearing a value is undone in the next frame; values it does not name keep theirs.
    anim->setBool("airborne", false);
    frames(1);
    EXPECT_TRUE(anim->getBool("airborne"));
    EXPECT_TRUE(anim->getBool("grounded"));
}

TEST_F(AnimatorPresetTest, RefusesABadDelayAndANameTheControllerLacks) {
    LogCapture log;
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        World w;
        w.setFixedFrameTime(kFrame);
        GameObject* o = w.createObject("Bad");
        Animator* a = o->addComponent<Animator>();
        a->controller = AnimatorController::fromText(kController, "anims/preset.json");
        AnimatorPreset* p = o->addComponent<AnimatorPreset>();
        p->bools = {"airborne", "airbrone"};
        p->delay = bad;
        w.frame(kFrame);
        EXPECT_FLOAT_EQ(p->delay, 0) << bad;
        EXPECT_TRUE(a->getBool("airborne")) << bad;  // taken as 0: held from the first frame
    }
    EXPECT_EQ(log.count("AnimatorPreset on Bad: refused the delay -1; using 0"), 1u);
    EXPECT_TRUE(log.containsSubstring("refused the delay nan"));
    EXPECT_TRUE(log.containsSubstring("refused the delay inf"));
    EXPECT_TRUE(log.containsSubstring("no parameter \"airbrone\" to set; did you mean \"airborne\"?"));
}

TEST_F(AnimatorPresetTest, WithoutAnAnimatorItSaysSoAndDoesNothing) {
    LogCapture log;
    GameObject* bare = world.createObject("Bare");
    bare->addComponent<AnimatorPreset>()->bools = {"airborne"};
    frames(2);
    EXPECT_EQ(log.count("AnimatorPreset on Bare: no Animator on its object"), 1u);
}

}  // namespace
}  // namespace leaprun
