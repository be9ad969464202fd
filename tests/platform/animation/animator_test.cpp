/*
 * Steps an Animator through whole world frames, or by advance() for long jumps, and checks states,
 * poses, events and root motion against numbers worked out by hand. A test calls make() with a
 * controller as JSON, which builds a Hero with an Arm below it, a StepCounter to receive events
 * and the Animator. It then sets parameters, runs frames and reads back the result. Parameters
 * take effect in the next frame, so the order of setting and stepping matters throughout. The
 * remaining tests cover refused calls, which are logged, and wrong ones, which stop a debug build.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_mover.h"
#include "support/debug_assert.h"

namespace leaprun {
namespace {

// Counts the animation events it receives.
class StepCounter final : public Component {
public:
    int steps = 0;
    // Keeps the arguments in order of arrival, so both the number of calls and the values can be
    // checked.
    std::vector<int> marks;
    // Binds the names a clip's events use to the methods. An event whose "method" is not listed by
    // any behaviour of the object ends up in the log instead.
    static void messages(MessageTable<StepCounter>& m) {
        m("FootStep", &StepCounter::FootStep);
        m("Mark", &StepCounter::Mark);
    }
    void FootStep() { ++steps; }
    void Mark(int value) { marks.push_back(value); }
};
LEAPRUN_COMPONENT(StepCounter);

// Frames of 1/8 s add up exactly, so event and exit times fall where the test says.
constexpr float kFrame = 0.125f;

class AnimatorTest : public ::testing::Test {
protected:
    World world;
    GameObject* hero = nullptr;
    GameObject* arm = nullptr;
    Animator* anim = nullptr;
    StepCounter* counter = nullptr;

    // The frame time must be fixed before the first frame, or the hand-worked times would not
    // hold.
    void SetUp() override { world.setFixedFrameTime(kFrame); }

    // Points hero, arm, anim and counter at new objects and leaves the old ones in the world. A
    // test that calls it in a loop destroys the old hero first. The controller is set before any
    // frame has run.
    void make(const std::string& controllerJson) {
        hero = world.createObject("Hero");
        arm = world.createObject("Arm", hero);
        counter = hero->addComponent<StepCounter>();
        anim = hero->addComponent<Animator>();
        anim->controller = AnimatorController::fromText(controllerJson, "anims/test.json");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
};

// The order of the transitions counts: with lane at 3 both the Lane and the NotLane conditions
// hold, and the one written first wins. At their defaults no condition holds, so Idle stays.
const char* kKinds = R"({
    "parameters": [{"name": "flag", "type": "bool"}, {"name": "speed", "type": "float"},
                   {"name": "lane", "type": "int"}, {"name": "work", "type": "trigger"}],
    "states": [{"name": "Idle"}, {"name": "Flag"}, {"name": "Fast"}, {"name": "Slow"}, {"name": "Lane"},
               {"name": "NotLane"}, {"name": "Work"}],
    "transitions": [
        {"from": "Idle", "to": "Flag", "conditions": [{"parameter": "flag", "equals": true}]},
        {"from": "Idle", "to": "Fast", "conditions": [{"parameter": "speed", "greater": 0.5}]},
        {"from": "Idle", "to": "Slow", "conditions": [{"parameter": "speed", "less": -0.5}]},
        {"from": "Idle", "to": "Lane", "conditions": [{"parameter": "lane", "equals": 3}]},
        {"from": "Idle", "to": "NotLane", "conditions": [{"parameter": "lane", "notEquals": 0}]},
        {"from": "Idle", "to": "Work", "conditions": [{"parameter": "work"}]}]})";

// The float conditions are strict: 0.5 is not greater than 0.5, so that case stays in Idle.
TEST_F(AnimatorTest, TransitionsFollowEachParameterKind) {
    struct Case {
        const char* label;
        std::function<void(Animator&)> set;
        const char* state;
    } cases[] = {
        {"bool true", [](Animator& a) { a.setBool("flag", true); }, "Flag"},
        {"float above", [](Animator& a) { a.setFloat("speed", 0.75f); }, "Fast"},
        {"float at the threshold", [](Animator& a) { a.setFloat("speed", 0.5f); }, "Idle"},
        {"float below", [](Animator& a) { a.setFloat("speed", -1); }, "Slow"},
        {"int equal", [](Animator& a) { a.setInteger("lane", 3); }, "Lane"},
        {"int other", [](Animator& a) { a.setInteger("lane", 2); }, "NotLane"},
        {"trigger", [](Animator& a) { a.setTrigger("work"); }, "Work"},
        {"trigger reset before the frame", [](Animator& a) { a.setTrigger("work"); a.resetTrigger("work"); }, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a new hero, since there is no way back to Idle from the other states.
        make(kKinds);
        frames(1);
        EXPECT_TRUE(anim->isInState("Idle"));
        c.set(*anim);
        frames(1);
        EXPECT_EQ(anim->currentStateName(), c.state);
        world.destroy(hero);
        frames(1);
    }
}

// What a run's dump and trace show: the state playing and every parameter by name, for a copy its own.
TEST_F(AnimatorTest, TheDumpShowsTheStateAndEveryParameter) {
    make(kKinds);
    // Reads the fields through the component's type description, so the test sees what a dump
    // would hold.
    auto shown = [](Animator& a) {
        Json out;
        dumpFields(a.type().self(&a), a.type().fields(), out);
        return out;
    };
    frames(1);
    Json before = shown(*anim);
    EXPECT_EQ(before["state"], "Idle");
    EXPECT_EQ(before["parameters"], Json::parse(R"({"flag": false, "speed": 0.0, "lane": 0, "work": false})"));
    anim->setBool("flag", true);
    anim->setFloat("speed", 0.25f);
    anim->setInteger("lane", 2);
    // Copied after the values were set, to show later that the copy and the original do not share
    // them.
    GameObject* copy = world.instantiate(hero);
    frames(1);
    Json after = shown(*anim);
    EXPECT_EQ(after["state"], "Flag");
    EXPECT_EQ(after["parameters"], Json::parse(R"({"flag": true, "speed": 0.25, "lane": 2, "work": false})"));
    Animator& other = *copy->getComponent<Animator>();
    other.setInteger("lane", 5);
    EXPECT_EQ(shown(other)["parameters"]["lane"], 5);
    // Still 2 after the copy's lane became 5.
    EXPECT_EQ(shown(*anim)["parameters"]["lane"], 2);
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItFires) {
    make(R"({"parameters": [{"name": "hit", "type": "trigger"}],
             "states": [{"name": "Idle"}, {"name": "Hit", "clip": "hit", "loop": false}],
             "clips": [{"name": "hit", "duration": 0.25}],
             "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"parameter": "hit"}]},
                             {"from": "Hit", "to": "Idle", "exitTime": 1}]})");
    // The trigger is set before the first frame and fires in it: the animator enters Idle and goes
    // on to Hit within that frame.
    anim->setTrigger("hit");
    frames(1);
    EXPECT_TRUE(anim->isInState("Hit"));
    frames(2);                            // 0.25 s: the exit time is reached
    EXPECT_TRUE(anim->isInState("Idle"));
    // Idle's only way out is the trigger, so staying here shows that it was used up.
    frames(4);
    EXPECT_TRUE(anim->isInState("Idle")) << "the consumed trigger fired a second time";

    // A trigger nothing uses in the current state waits for a state that uses it.
    anim->setTrigger("hit");
    frames(1);
    ASSERT_TRUE(anim->isInState("Hit"));
    // Set while in Hit, whose only transition goes by exit time and does not use it. It stays
    // pending through the return to Idle and fires one frame later.
    anim->setTrigger("hit");
    frames(2);
    EXPECT_TRUE(anim->isInState("Idle"));
    frames(1);
    EXPECT_TRUE(anim->isInState("Hit"));
}

TEST_F(AnimatorTest, AnyStateTransitionsWinAndDoNotRestartTheirState) {
    make(R"({"parameters": [{"name": "isDead", "type": "bool"}, {"name": "speed", "type": "float"}],
             "states": [{"name": "Idle"}, {"name": "Run", "clip": "one"}, {"name": "Death", "clip": "one", "loop": false}],
             "clips": [{"name": "one", "duration": 1}],
             "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "greater": 0}]},
                             {"from": "any", "to": "Death", "conditions": [{"parameter": "isDead", "equals": true}]},
                             {"from": "any", "to": "Run", "conditions": [{"parameter": "speed", "greater": 2}]}]})");
    // Both Idle to Run and any to Death hold in the first frame. Death wins although it is written
    // second, because transitions from any state are tried first.
    anim->setFloat("speed", 1);
    anim->setBool("isDead", true);
    frames(1);
    EXPECT_TRUE(anim->isInState("Death"));
    // The Death transition still holds and stands before this one. It keeps the animator where it
    // is without entering Death anew.
    anim->setFloat("speed", 3);  // a later transition from any state would now hold too
    frames(4);
    EXPECT_TRUE(anim->isInState("Death"));
    // Four frames of 1/8 s in a clip of 1 s.
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.5f);  // four frames since it entered, never restarted
    // With isDead cleared, the transition from any state to Run is the first that holds.
    anim->setBool("isDead", false);
    frames(1);
    EXPECT_TRUE(anim->isInState("Run"));
}

TEST_F(AnimatorTest, ACrossFadeBlendsFromThePoseAtTheTransition) {
    make(R"({"parameters": [{"name": "go", "type": "bool"}],
             "states": [{"name": "Rest", "clip": "rest"}, {"name": "Reach", "clip": "reach"}],
             "clips": [{"name": "rest", "duration": 1, "curves": [{"path": "Arm", "property": "localPosition", "keys": [[0, [0, 0, 0]]]}]},
                       {"name": "reach", "duration": 1, "curves": [{"path": "Arm", "property": "localPosition", "keys": [[0, [2, 0, 0]]]}]}],
             "transitions": [{"from": "Rest", "to": "Reach", "conditions": [{"parameter": "go", "equals": true}], "duration": 0.5}]})");
    // One frame in Rest first, so the fade has a real pose to start from.
    frames(1);
    anim->setBool("go", true);
    frames(1);
    EXPECT_TRUE(anim->isInState("Reach"));
    EXPECT_TRUE(anim->isInTransition());
    // The fade begins at weight 0: the state is already Reach but the arm has not moved.
    EXPECT_NEAR(arm->localPosition().x, 0, 1e-6);
    frames(2);
    // Two frames are 0.25 s of the 0.5 s fade, so the arm is halfway from 0 to 2.
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-6);
    frames(2);
    EXPECT_NEAR(arm->localPosition().x, 2, 1e-6);
    EXPECT_FALSE(anim->isInTransition());
}

const char* kRun = R"({"states": [{"name": "Run", "clip": "run"}, {"name": "Once", "clip": "run", "loop": false}],
    "clips": [{"name": "run", "duration": 1, "rootMotion": [[0, [0, 0, 0]], [1, [2, 0, 0]]],
               "events": [{"time": 0.25, "method": "FootStep"}, {"time": 0.75, "method": "Mark", "arg": 7}]}]})";

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAStepSkipsOverThem) {
    make(kRun);
    frames(2);  // [0, 0.25): the event at 0.25 is not reached yet
    EXPECT_EQ(counter->steps, 0);
    // The third frame covers 0.25 up to 0.375, the first step that contains the event. An event on
    // a step's start belongs to that step, one on its end to the next, so none fires twice.
    frames(1);
    EXPECT_EQ(counter->steps, 1);
    frames(5);  // to 1.0
    EXPECT_EQ(counter->steps, 1);
    EXPECT_EQ(counter->marks, std::vector<int>{7});
    frames(8);
    EXPECT_EQ(counter->steps, 2);

    // One long step over two and a half passes fires every pass it covers.
    anim->advance(2.5f);
    // From 2.0 to 4.5 the step passes 2.25, 3.25 and 4.25, which makes 2 + 3 steps. Mark is passed
    // at 2.75 and 3.75 and had fired twice before, hence 4.
    EXPECT_EQ(counter->steps, 5);
    EXPECT_EQ(counter->marks.size(), 4u);

    // A clip that does not loop fires once.
    anim->play("Once");
    anim->advance(5);
    anim->advance(5);
    EXPECT_EQ(counter->steps, 6);
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhileSwitchedOn) {
    make(kRun);
    frames(4);
    EXPECT_TRUE(approxEqual(hero->position(), {0, 0, 0}));
    // The clip is half through by now. Switching on does not make up for the motion missed, so
    // only the second half is added.
    anim->applyRootMotion = true;
    frames(4);  // half a pass of (2, 0, 0)
    EXPECT_TRUE(approxEqual(hero->position(), {1, 0, 0}));
    frames(8);  // across the loop's end
    EXPECT_TRUE(approxEqual(hero->position(), {3, 0, 0}));
    // The curve is in the object's own frame: turned around, it carries the object the other way.
    hero->setRotation(Quat::euler(0, 180, 0));
    // Half a pass is 1 unit, now towards negative x: from 3 to 2.
    frames(4);
    EXPECT_TRUE(approxEqual(hero->position(), {2, 0, 0}));
    anim->applyRootMotion = false;
    frames(4);
    EXPECT_TRUE(approxEqual(hero->position(), {2, 0, 0}));
}

// Root motion of a character moves its capsule: a wall stops it unless the mover's collision is off.
TEST_F(AnimatorTest, RootMotionGoesThroughTheCapsuleMover) {
    // Each round builds its own wall and hero and removes both at the end, so the second hero
    // cannot meet the first wall.
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide ? "colliding" : "collision off");
        GameObject* wall = world.createObject("Wall");
        wall->setPosition({2, 1, 0});
        wall->addComponent<BoxCollider>()->size = {1, 4, 4};
        make(kRun);
        CapsuleMover* mover = hero->addComponent<CapsuleMover>();
        mover->setDetectCollisions(collide);
        anim->applyRootMotion = true;
        frames(8);  // a full pass: 2 units towards the wall's face at x = 1.5
        const float x = hero->position().x;
        if (collide) {
            // The capsule's surface stops at the wall, so its centre stays a radius away from the
            // face.
            EXPECT_LT(x, 1.5f - mover->radius + 1e-3f);
            // A lower bound as well, or a hero that never moved would pass.
            EXPECT_GT(x, 0.8f);
        } else {
            // Without collision the full 2 units are covered, into the middle of the wall.
            EXPECT_NEAR(x, 2.0f, 1e-4f);
        }
        world.destroy(hero);
        world.destroy(wall);
        frames(1);
    }
}

TEST_F(AnimatorTest, TimeScaleZeroAndTheEnabledSwitchFreezeEverything) {
    make(R"({"parameters": [{"name": "go", "type": "trigger"}],
             "states": [{"name": "Lift", "clip": "lift"}, {"name": "Done"}],
             "clips": [{"name": "lift", "duration": 1, "curves": [{"path": "Arm", "property": "localPosition",
                        "keys": [[0, [0, 0, 0]], [1, [0, 8, 0]]]}], "events": [{"time": 0.5, "method": "FootStep"}],
                        "rootMotion": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}],
             "transitions": [{"from": "Lift", "to": "Done", "conditions": [{"parameter": "go"}]}]})");
    anim->applyRootMotion = true;
    frames(3);
    const Vec3 pose = arm->localPosition(), at = hero->position();
    // Three frames are 0.375 s of a lift of 8 units a second.
    EXPECT_NEAR(pose.y, 3, 1e-5);

    world.setTimeScale(0);
    anim->setTrigger("go");
    // Eight frames would be a whole second at normal speed, enough to pass the event at 0.5. The
    // waiting trigger must not be acted on either.
    frames(8);
    EXPECT_TRUE(anim->isInState("Lift"));
    EXPECT_EQ(counter->steps, 0);
    EXPECT_TRUE(approxEqual(arm->localPosition(), pose));
    EXPECT_TRUE(approxEqual(hero->position(), at));

    world.setTimeScale(1);
    // Taken back before time runs again; left pending, it would lead to Done and end the lift.
    anim->resetTrigger("go");
    anim->setEnabled(false);
    frames(8);
    EXPECT_TRUE(approxEqual(arm->localPosition(), pose));
    anim->setEnabled(true);
    frames(1);
    // One frame after the pause the clip is at 0.5 s. The second spent switched off is not made
    // up.
    EXPECT_NEAR(arm->localPosition().y, 4, 1e-5);
}

// A pause panel's animation plays on real time while the world's hold at time scale 0; a stalled frame
// counts whole on real time and at most a third of a second on game time.
TEST_F(AnimatorTest, RealTimeAnimatorsRunAtTheWallClocksPaceGameTimeOnesAtTheScaledOne) {
    struct Case {
        float scale;
        bool realTime;
        float frame;    // seconds each of the 4 frames lasts; not the fixed frame time when not kFrame
        float armY;     // the clip lifts the arm 2 units a second
    } cases[] = {
        {0.0f, false, kFrame, 0}, {0.0f, true, kFrame, 1}, {0.5f, false, kFrame, 0.5f}, {0.5f, true, kFrame, 1},
        {1.0f, false, 0.9f, 4 * 2 / 3.0f}, {0.0f, true, 0.9f, 7.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.realTime ? ", real time" : ", game time")
                                        << ", frames of " << c.frame << " s");
        // A fixed time of 0 lets the length passed to world.frame() count, which the 0.9 s stalls
        // need.
        world.setFixedFrameTime(c.frame == kFrame ? kFrame : 0);
        world.setTimeScale(c.scale);
        // The clip lasts 4 s, longer than the 3.6 s of the longest case, so no case loops and the
        // height tells the time played.
        make(R"({"states": [{"name": "Lift", "clip": "lift"}],
                 "clips": [{"name": "lift", "duration": 4, "curves": [{"path": "Arm", "property": "localPosition",
                            "keys": [[0, [0, 0, 0]], [4, [0, 8, 0]]]}]}]})");
        anim->realTime = c.realTime;
        for (int i = 0; i < 4; ++i) world.frame(c.frame);
        // On game time four stalls count 1/3 s each, 4/3 s in all or 2.67 units; on real time they
        // count 3.6 s or 7.2 units. Four normal frames are 0.5 s, 1 unit at full pace and 0.5 at
        // half.
        EXPECT_NEAR(arm->localPosition().y, c.armY, 1e-4);
        world.destroy(hero);
        frames(1);
    }
}

TEST_F(AnimatorTest, BadRunTimeCallsAreLoggedRefusals) {
    // Has to exist before the calls whose messages it counts.
    LogCapture log;
    make(kKinds);
    // The same refusal three times must give one line, so that a call made each frame does not
    // flood the log.
    for (int i = 0; i < 3; ++i) anim->setFloat("sped", 1);
    anim->setBool("speed", true);
    // The kind is checked before the value: NAN on an int parameter is reported as the wrong kind,
    // not as a number that is not finite.
    anim->setFloat("lane", NAN);
    anim->setFloat("speed", NAN);
    anim->play("Wrk");
    frames(1);
    EXPECT_TRUE(anim->isInState("Idle"));
    EXPECT_EQ(log.count("Animator on Hero: no parameter \"sped\" to set; did you mean \"speed\"?"), 1u);
    EXPECT_TRUE(log.contains("Animator on Hero: parameter \"speed\" is a float, not a bool"));
    EXPECT_TRUE(log.contains("Animator on Hero: parameter \"lane\" is an int, not a float"));
    EXPECT_TRUE(log.contains("Animator on Hero: parameter \"speed\" refused a value that is not a finite number"));
    EXPECT_TRUE(log.contains("Animator on Hero: no state \"Wrk\" to play; did you mean \"Work\"?"));
    // A refused value leaves the parameter as it was, here at its default.
    EXPECT_EQ(anim->getFloat("speed"), 0.0f);

    // Without a controller everything is refused quietly after one line.
    GameObject* bare = world.createObject("Bare");
    Animator* none = bare->addComponent<Animator>();
    none->setBool("x", true);
    none->setTrigger("y");
    frames(2);
    // Two calls and two frames without a controller still share one line.
    EXPECT_EQ(log.count("Animator on Bare: no controller"), 1u);
    EXPECT_EQ(none->currentStateName(), "");
}

TEST_F(AnimatorTest, EventsReachEveryBehaviourOfTheObjectAndMissingOnesAreLoggedOnce) {
    LogCapture log;
    // StepCounter takes FootStep and Mark but not Wave. Clip "d" is used by no state, yet its
    // paths are checked against the object's children, and make() creates only an Arm.
    make(R"({"states": [{"name": "A", "clip": "c"}],
             "clips": [{"name": "c", "duration": 0.25, "events": [{"time": 0, "method": "Wave"}]},
                       {"name": "d", "duration": 1, "curves": [{"path": "Leg", "property": "localScale", "keys": [[0, [1, 1, 1]]]}]}]})");
    // Four frames are two passes of the 0.25 s clip, so the event falls due more than once but is
    // logged once.
    frames(4);
    EXPECT_EQ(log.count("Animator on Hero: no behaviour takes the event \"Wave\" of clip \"c\""), 1u);
    EXPECT_TRUE(log.contains("Animator on Hero: clip \"d\" animates \"Leg\", which is not under it"));
}

// Each block builds its own World inside the statement under test, so nothing from outside is
// involved when the assertion stops it.
TEST(AnimatorDeathTest, WrongCallsStopADebugBuild) {
    LEAPRUN_EXPECT_ASSERT(
        {
            World w;
            w.systemOf<AnimationSystem>().add(nullptr);
        },
        "no animator to add");
    // No controller is set here, so the check on the time does not depend on having one.
    LEAPRUN_EXPECT_ASSERT(
        {
            World w;
            w.createObject("Hero")->addComponent<Animator>()->advance(NAN);
        },
        "advances by a finite time");
}

}  // namespace
}  // namespace leaprun
