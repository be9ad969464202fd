/*
 * Checks how a controller's JSON text becomes states, transitions, parameters and clips, and how
 * mistakes in it are reported. Most tests hand text straight to AnimatorController::fromText with
 * a made-up path, which then appears in the error. The later ones go through Assets and
 * SceneLoader, to show that the same errors surface when a scene names a broken controller. The
 * last walks the game's own animation folder.
 */
#include "platform/animation/animator_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scene/scene_loader.h"

namespace leaprun {
namespace {

// Turns the outcome into text, so that a case which loads by mistake fails with "(loaded)" next to
// the expected message. Only ContentError is caught; another exception type fails the test by
// itself.
std::string loadError(const std::string& text) {
    try {
        AnimatorController::fromText(text, "anims/test.json");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(loaded)";
}

// Every mistake names the file, the JSON pointer of the value and, for a misspelt name, the nearest one.
TEST(AnimatorControllerTest, BadFilesAreLocatedErrors) {
    // These fragments end in a comma and lack the opening brace. A case continues them and closes
    // the object, and the loop adds the "{" in front.
    const std::string params = R"("parameters": [{"name": "speed", "type": "float"}, {"name": "isDead", "type": "bool"},
                                                 {"name": "work", "type": "trigger"}, {"name": "lane", "type": "int"}],)";
    // Idle has no clip and Run has one, so a case can use either kind of state without a second
    // mistake creeping in. The cases on clips write their own states instead.
    const std::string states = R"("states": [{"name": "Idle"}, {"name": "Run", "clip": "run"}],
                                  "clips": [{"name": "run", "duration": 0.5}],)";
    struct Case {
        std::string body;
        std::string error;
    } cases[] = {
        {params + states + R"("transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "sped", "greater": 1}]}]})",
         "anims/test.json: at /transitions/0/conditions/0/parameter: unknown parameter \"sped\"; did you mean \"speed\"?"},
        {params + states + R"("transitions": [{"from": "Idle", "to": "Rn", "conditions": [{"parameter": "work"}]}]})",
         "anims/test.json: at /transitions/0/to: unknown state \"Rn\"; did you mean \"Run\"?"},
        {params + states + R"("transitions": [{"from": "Idel", "to": "Run", "exitTime": 1}]})",
         "anims/test.json: at /transitions/0/from: unknown state \"Idel\"; did you mean \"Idle\"?"},
        {params + R"("states": [{"name": "Run", "clip": "rn"}], "clips": [{"name": "run", "duration": 1}]})",
         "anims/test.json: at /states/0/clip: unknown clip \"rn\"; did you mean \"run\"?"},
        {params + states + R"("transitions": [{"from": "Idle", "to": "Run", "exitTme": 1}]})",
         "anims/test.json: at /transitions/0/exitTme: unknown key \"exitTme\"; did you mean \"exitTime\"?"},
        {params + states + R"("transitions": [{"from": "Idle", "to": "Run"}]})",
         "anims/test.json: at /transitions/0: a transition needs conditions or an exit time"},
        {params + states + R"("transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "equals": 1}]}]})",
         "anims/test.json: at /transitions/0/conditions/0: a float parameter takes \"greater\" or \"less\", got \"equals\""},
        {params + states + R"("transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "work", "equals": true}]}]})",
         "anims/test.json: at /transitions/0/conditions/0: a trigger parameter takes no operator, got \"equals\""},
        {params + states + R"("transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "lane", "equals": 1.5}]}]})",
         "anims/test.json: at /transitions/0/conditions/0/equals: expected a whole number, got 1.5"},
        {params + R"("states": [{"name": "A", "clip": "c"}], "clips": [{"name": "c", "duration": 1,
            "curves": [{"path": "X", "property": "localPosition", "keys": [[0, [0, 0, 0]], [2, [1, 0, 0]]]}]}]})",
         "anims/test.json: at /clips/0/curves/0/keys/1/0: key time outside the clip (0 to 1)"},
        {params + R"("states": [{"name": "A", "clip": "c"}], "clips": [{"name": "c", "duration": 1,
            "curves": [{"path": "X", "property": "localPositon", "keys": [[0, [0, 0, 0]]]}]}]})",
         "anims/test.json: at /clips/0/curves/0/property: unknown property \"localPositon\"; did you mean \"localPosition\"?"},
        {params + R"("states": [{"name": "A", "clip": "c"}], "clips": [{"name": "c", "duration": 0}]})",
         "anims/test.json: at /clips/0/duration: a clip's duration must be above 0"},
        {R"("parameters": [{"name": "x", "type": "flaot"}], "states": [{"name": "A"}]})",
         "anims/test.json: at /parameters/0/type: unknown parameter type \"flaot\"; did you mean \"float\"?"},
        {R"("states": []})", "anims/test.json: at /states: a controller needs at least one state"},
        {R"("states": [{"name": "A"}, {"name": "A"}]})", "anims/test.json: at /states/1/name: duplicate state \"A\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The whole message is compared, so changing the wording, the pointer or the suggestion in
        // the loader means changing it here too.
        EXPECT_EQ(loadError("{" + c.body), c.error);
    }
}

TEST(AnimatorControllerTest, MalformedJsonNamesTheLine) {
    // rfind with position 0 tests for a prefix. The stray comma stands on the third line of the
    // text; what follows the line number is left unchecked.
    EXPECT_EQ(loadError("{\n  \"states\": [\n    {\"name\": \"A\",}\n  ]\n}").rfind("anims/test.json:3:", 0), 0u);
}

TEST(AnimatorControllerTest, TheDefaultStateComesFirstAndTransitionsFollowIt) {
    auto c = AnimatorController::fromText(R"({
        "parameters": [{"name": "go", "type": "bool", "default": true}],
        "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}], "defaultState": "C",
        "transitions": [{"from": "C", "to": "A", "conditions": [{"parameter": "go", "equals": true}]}]})",
                                          "anims/test.json");
    ASSERT_EQ(c->states().size(), 3u);
    // C is written third but is the default, so it moves to index 0.
    EXPECT_EQ(c->states()[0].name, "C");
    const AnimatorTransition& t = c->transitions().at(0);
    // Transitions hold indexes into the reordered list. An index taken from the written order
    // would be 2 for C and would now name another state.
    EXPECT_EQ(c->states()[static_cast<size_t>(t.from)].name, "C");
    EXPECT_EQ(c->states()[static_cast<size_t>(t.to)].name, "A");
    EXPECT_TRUE(c->parameters()[0].defaultValue.b);
}

TEST(AnimatorControllerTest, CurvesInterpolateLinearlyAndHoldTheirEnds) {
    auto c = AnimatorController::fromText(R"({"states": [{"name": "A", "clip": "c"}], "clips": [{"name": "c", "duration": 2,
        "curves": [{"path": "", "property": "localPosition", "keys": [[0.5, [0, 0, 0]], [1.5, [4, -2, 0]]]},
                   {"path": "", "property": "localRotation", "keys": [[0, [0, 0, 0]], [2, [0, 90, 0]]]}],
        "rootMotion": [[0, [0, 0, 0]], [2, [2, 1, 0]]]}]})",
                                          "anims/test.json");
    // The clip lasts 2 s. Its position curve has keys at 0.5 and 1.5 only, so 0 and 2 fall outside
    // them and show the held ends.
    const AnimationClip& clip = c->clips()[0];
    EXPECT_TRUE(approxEqual(clip.curves[0].sampleVector(0), {0, 0, 0}));
    // Time 1 is halfway between the keys, which gives half of (4, -2, 0).
    EXPECT_TRUE(approxEqual(clip.curves[0].sampleVector(1), {2, -1, 0}));
    EXPECT_TRUE(approxEqual(clip.curves[0].sampleVector(2), {4, -2, 0}));
    // Rotations are compared by where they turn a vector, because a quaternion and its negative
    // are the same rotation but differ in their numbers.
    EXPECT_TRUE(approxEqual(clip.curves[1].sampleRotation(1) * Vec3::forward(), Quat::euler(0, 45, 0) * Vec3::forward()));
    // A looping clip counts whole passes: 2.5 passes of (2, 1, 0).
    EXPECT_TRUE(approxEqual(clip.rootDelta(0, 5, true), {5, 2.5f, 0}));
    // The times keep counting across the loop's end. From 1.5 to 2.5 is half a second in each of
    // two passes, together half a pass of (2, 1, 0).
    EXPECT_TRUE(approxEqual(clip.rootDelta(1.5, 2.5, true), {1, 0.5f, 0}));
    // A one-shot clip stops carrying at its end.
    EXPECT_TRUE(approxEqual(clip.rootDelta(1, 5, false), {1, 0.5f, 0}));
}

TEST(AnimatorControllerTest, LoadsAsAnAssetAndFailsAScene) {
    // The root is shared by all of Assets, so it has to be set before the load. SceneLoader gets
    // the same folder as its own argument.
    Assets::setContentRoot(LEAPRUN_TEST_DIR "/platform/animation/content");
    std::string error;
    auto hop = Assets::load<AnimatorController>("anims/hop.json", error);
    ASSERT_TRUE(hop) << error;
    EXPECT_EQ(hop->contentPath, "anims/hop.json");
    EXPECT_EQ(hop->clips()[0].events[0].method, "FootStep");

    World world;
    SceneLoader loader(LEAPRUN_TEST_DIR "/platform/animation/content");
    try {
        // The build is expected to throw. If it does not, discardStaged disposes of the objects
        // built and FAIL reports that the scene loaded.
        world.discardStaged(loader.buildFromText(world, R"({"objects": [
            {"name": "Hero", "components": [{"type": "Animator", "controller": "anims/misspelt_state.json"}]}]})",
                                                 "scenes/level.json"));
        FAIL() << "the scene loaded";
    } catch (const ContentError& e) {
        // The message chains two places: the scene file with the pointer to its "controller"
        // value, then the controller file with the pointer to the misspelt state.
        EXPECT_EQ(std::string(e.what()),
                  "scenes/level.json: at /objects/0/components/0/controller: anims/misspelt_state.json: at "
                  "/transitions/0/to: unknown state \"Deth\"; did you mean \"Death\"?");
    }
}

// Every controller the game ships loads.
TEST(AnimatorControllerTest, TheGamesControllersLoad) {
    const std::filesystem::path dir = LEAPRUN_CONTENT_DIR "/animations";
    // A missing folder skips the test and does not fail it.
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no controllers yet";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Looks at the .json files directly in the folder; subfolders are not entered.
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        // The bare file name is passed as the content path, so a failure names the file without
        // the machine's folders.
        EXPECT_NO_THROW(AnimatorController::fromText(readContentFile(entry.path().string()), entry.path().filename().string()));
    }
}

}  // namespace
}  // namespace leaprun
