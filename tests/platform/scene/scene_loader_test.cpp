/*
 * Checks how content files become live objects: scenes, templates, variants, overrides, level
 * records and project input bindings. The tests either load a named scene through the world, or
 * build objects from inline JSON with the loader and pass the returned roots to the world for
 * adoption, which is when their create and enable hooks run. The fixture gives each test its own
 * world, loader and journal, with the Probe journal pointer set for the length of the test.
 * Failures are compared by their full message text, so a change in wording or in the reported
 * location breaks tests here.
 */
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/scene/state_dump.h"
#include "support/debug_assert.h"
#include "probe.h"

using namespace leaprun;
using namespace leaprun::test;

// Stands at global scope, before the unnamed namespace opens, because Probe comes from a header.
// Seeker is declared inside that namespace, so its own line has to wait until the end of the file.
LEAPRUN_COMPONENT(Probe);

namespace {

const std::string kContent = LEAPRUN_TEST_DIR "/platform/scene/content";

// GoogleTest makes a new fixture object for each test, so no journal lines or scene objects carry
// over from one to the next. Members are destroyed in reverse order, which means the world goes
// before the journal it may have written to.
struct Fixture : ::testing::Test {
    Journal journal;
    World world;
    SceneLoader loader{kContent};
    void SetUp() override {
        world.setFixedFrameTime(1.0f / 60);
        // The project is loaded before the journal is attached, so the journal holds only events
        // from the test body. The tests that compare the whole list of lines depend on this order.
        loader.loadProject(world);
        Probe::journal = &journal;
    }
    // Runs before the fixture's members are destroyed, so a hook that fires during the world's
    // destruction finds null and not a journal on its way out.
    void TearDown() override { Probe::journal = nullptr; }
    // Builds text as if it were the file scenes/Bad.json, the name that then appears in messages,
    // and returns the error text. The objects are never adopted: if the build succeeds they are
    // discarded at once and "(loaded)" comes back, which matches no expected message. Only
    // ContentError is caught, so another kind of exception fails the calling test.
    std::string errorOf(const std::string& text) {
        try {
            world.discardStaged(loader.buildFromText(world, text, "scenes/Bad.json"));
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    }
};

// Loads the scene "First" from the content folder and checks each kind of field against values
// different from Probe's defaults, so a field that was silently skipped shows up. For example
// speed starts at 1 and must be 2.5, and limits.high starts at 1 and must be 4.
TEST_F(Fixture, SceneFieldsReferencesAndTemplateInstances) {
    world.loadSceneNow("First");
    GameObject* holder = world.findPath("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->tag(), "Player");
    EXPECT_EQ(holder->layer(), 8);
    auto* p = holder->getComponent<Probe>();
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, -3);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_TRUE(approxEqual(p->offset, {0, 1.3f, 0}));
    // Alpha is stored as a fraction of 255: a channel value of 128 gives 128 / 255, about 0.502,
    // and not exactly one half.
    EXPECT_NEAR(p->tint.a, 128.0f / 255, 1e-6);
    // Bit n of the mask stands for layer n, so layers 8 and 9 together give 256 + 512 = 768.
    EXPECT_EQ(p->mask.bits, (1u << 8) | (1u << 9));
    EXPECT_EQ(p->mode, ProbeMode::Fast);
    EXPECT_EQ(p->target.get(), world.findPath("Holder/Eye", true)) << "inactive objects are reference targets too";
    EXPECT_EQ(p->weights, (std::vector<float>{1, 2, 3}));
    EXPECT_FLOAT_EQ(p->limits.high, 4);
    // Stops the test here if the reference is empty, since the next line dereferences it. The
    // field points at a template's prototype, not at an object in the scene.
    ASSERT_TRUE(p->coin);
    EXPECT_TRUE(p->coin->isPrototype());
    EXPECT_EQ(world.find("Coin"), nullptr) << "a template's prototype is never found by searches";

    // Coin 1 is an instance of a template. Its references must lead to its own Shine and its own
    // Probe, not to those of the prototype, while Holder's peer reaches into the instance from
    // outside.
    GameObject* coin = world.findPath("Coin 1");
    auto* cp = coin->getComponent<Probe>();
    EXPECT_FLOAT_EQ(cp->speed, 9) << "override";
    EXPECT_EQ(cp->target.get(), coin->find("Shine")) << "references inside the copied tree are remapped";
    auto* shine = coin->find("Shine")->getComponent<Probe>();
    EXPECT_EQ(shine->label, "shiny");
    EXPECT_EQ(shine->peer.get(), cp) << "\":Probe\" names the template root's component";
    EXPECT_EQ(p->peer.get(), shine);
    // create and enable per object in file order
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Holder.create", "Holder.enable", "Coin 1.create",
                                                       "Coin 1.enable", "Shine.create", "Shine.enable"}));
}

// While a scene is adopted every object is already active when the first create hook runs, so a
// manager early in the file finds objects placed after it.
class Seeker : public Component {
public:
    bool sawLater = false;
    void onCreate() override { sawLater = world().find("Only") != nullptr; }
};

// Loads no scene: the bindings are already there because SetUp loaded the project. The table is
// indexed by the action's number, and the cast is needed because a scoped enum does not convert by
// itself.
TEST_F(Fixture, TheProjectsInputFileBindsTheActions) {
    const ActionBindings& b = world.input().bindings();
    EXPECT_EQ(b[size_t(InputAction::Jump)].keys, std::vector<Key>{Key::J});
    EXPECT_EQ(b[size_t(InputAction::Jump)].buttons, std::vector<ControllerButton>{ControllerButton::A});
    EXPECT_EQ(b[size_t(InputAction::Pause)].keys, std::vector<Key>{Key::Escape});
}

TEST_F(Fixture, CreateHooksOfASceneSeeItsLaterObjects) {
    auto roots = loader.buildFromText(world, R"({"objects": [{"name": "First", "components": [{"type": "Seeker"}]},
                                                             {"name": "Only"}]})", "scenes/Seek.json");
    // Building only stages the objects. Adoption runs the hooks, and sawLater starts as false, so
    // the check below fails both when the hook finds nothing and when it never runs.
    world.adopt(roots);
    EXPECT_TRUE(world.findPath("First")->getComponent<Seeker>()->sawLater);
}

// Covers both sides of the copy rule. A reference to an object within the copied tree is
// redirected to the matching copy, and a reference to anything else still points at the original
// target.
TEST_F(Fixture, InstantiateCopiesTreeAndRemapsOnlyInsideIt) {
    world.loadSceneNow("First");
    auto* p = world.findPath("Holder")->getComponent<Probe>();
    // The source is a prototype, which searches do not find, but the copy is an ordinary active
    // object placed at the given position.
    GameObject* copy = world.instantiate(p->coin.get(), Vec3{5, 0, 0}, Quat::identity());
    auto* cp = copy->getComponent<Probe>();
    EXPECT_EQ(cp->target.get(), copy->find("Shine"));
    EXPECT_TRUE(approxEqual(copy->position(), {5, 0, 0}));
    EXPECT_TRUE(copy->activeInHierarchy());
    // Holder has both kinds of reference. Eye is its child, so target moves to the new Eye; peer
    // is the Shine under Coin 1 and coin is a prototype, so these two stay shared with the
    // original.
    GameObject* holderCopy = world.instantiate(world.findPath("Holder"));
    auto* hp = holderCopy->getComponent<Probe>();
    EXPECT_EQ(hp->target.get(), holderCopy->find("Eye")) << "inside: remapped";
    EXPECT_EQ(hp->peer.get(), p->peer.get()) << "outside: kept";
    EXPECT_EQ(hp->coin.get(), p->coin.get());
}

// Follows one load through the frames. The request changes nothing at once, the first frame still
// shows the old scene with the handle not done, and the second frame completes the switch. Holder
// is then gone, Only has arrived and Keeper has survived.
TEST_F(Fixture, LoadsCompleteInALaterFrameAndReplaceTheScene) {
    world.loadSceneNow("First");
    GameObject* keeper = world.createObject("Keeper");
    world.dontDestroyOnLoad(keeper);
    SceneLoadHandle h = world.loadScene("Second", true);
    EXPECT_EQ(world.activeSceneName(), "First") << "never inside the frame that asked";
    world.frame(0);
    EXPECT_FALSE(world.isLoadDone(h));
    EXPECT_NE(world.findPath("Holder"), nullptr);
    world.frame(0);
    EXPECT_TRUE(world.isLoadDone(h));
    EXPECT_EQ(world.activeSceneName(), "Second");
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(world.findPath("Holder"), nullptr);
    EXPECT_NE(world.findPath("Only"), nullptr);
    EXPECT_NE(world.findPath("Keeper"), nullptr) << "scene-surviving";
    // The scene is chosen by its index here, 0 for First, as Second was 1 above. Without the extra
    // true argument one frame is enough to finish the load.
    world.loadScene(0);
    world.frame(0);
    EXPECT_EQ(world.activeSceneName(), "First");
}

// applyFieldOverride takes "object path:Type.field=value" and returns an empty string on success
// or a message on failure. The failing calls go wrong in turn at the path, the component type, the
// field name and the permission to write.
TEST_F(Fixture, SetOverridesAFieldOrNamesWhatIsWrong) {
    world.loadSceneNow("First");
    EXPECT_EQ(applyFieldOverride(world, "Holder:Probe.speed=7"), "");
    EXPECT_FLOAT_EQ(world.findPath("Holder")->getComponent<Probe>()->speed, 7);
    // Everything after the equals sign is the value, so text with a space needs no quotes.
    EXPECT_EQ(applyFieldOverride(world, "Holder:Probe.label=plain text"), "");
    EXPECT_EQ(world.findPath("Holder")->getComponent<Probe>()->label, "plain text");
    EXPECT_EQ(applyFieldOverride(world, "Nobody:Probe.speed=1"), "unknown object path \"Nobody\"");
    EXPECT_EQ(applyFieldOverride(world, "Holder:Prob.speed=1"),
              "unknown component type \"Prob\"; did you mean \"Probe\"?");
    EXPECT_EQ(applyFieldOverride(world, "Holder:Probe.sped=1"), "unknown field \"Probe.sped\"; did you mean \"speed\"?");
    EXPECT_EQ(applyFieldOverride(world, "Holder:Probe.hits=1"), "Probe.hits is set by the game, not by content");
    Json dump = dumpWorld(world);
    EXPECT_EQ(dump["scene"], "First");
    EXPECT_EQ(dump["objects"][0]["components"][0]["fields"]["hits"], 0) << "runtime fields are dumped";
    // An enum is dumped by the name given in LEAPRUN_ENUM_NAMES, the same spelling that content
    // files use, and not by its number.
    EXPECT_EQ(dump["objects"][0]["components"][0]["fields"]["mode"], "Fast");
}

// A game-wide value in a static, registered as the game registers its own.
struct RunWide {
    static inline int round = 1;
};
LEAPRUN_STATIC_FIELD(RunWide, round);

// With no object path and colon, the override addresses a registered static as "Type.field". The
// write reaches the variable itself, so both RunWide::round and the next dump read 4.
TEST_F(Fixture, SetWithoutAPathReachesARegisteredStatic) {
    EXPECT_EQ(dumpWorld(world)["statics"]["RunWide"]["round"], 1);
    EXPECT_EQ(applyFieldOverride(world, "RunWide.round=4"), "");
    EXPECT_EQ(RunWide::round, 4);
    EXPECT_EQ(dumpWorld(world)["statics"]["RunWide"]["round"], 4);
    EXPECT_EQ(applyFieldOverride(world, "RunWide.rund=4"),
              "unknown static value \"RunWide.rund\"; did you mean \"RunWide.round\"?");
    // Only asks for some message, not a particular one. The check after it matters more: a value
    // that cannot be converted leaves the 4 from the earlier call in place.
    EXPECT_NE(applyFieldOverride(world, "RunWide.round=four"), "") << "a string is no number";
    EXPECT_EQ(RunWide::round, 4);
}

// Keys in "set" are "path:property" for an object inside the instance, while a bare property such
// as "position" applies to the instance's root. The values all differ from what the template
// holds, so an ignored override is noticed.
TEST_F(Fixture, SetReachesTheTransformLayerTagAndActiveFlagOfAnyObjectOfAnInstance) {
    auto roots = loader.buildFromText(world, R"({"objects": [{"template": "templates/coin.json", "name": "Coin 1",
        "set": {"Shine:position": [0, 1, 0], "Shine:rotation": [0, 0, 90], "Shine:scale": [2, 3, 4],
                "Shine:layer": "Wall", "Shine:tag": "Glow", "Shine:active": false, "position": [5, 0, 0]}}]})",
                                      "scenes/Set.json");
    world.adopt(roots);
    GameObject* coin = world.findPath("Coin 1");
    GameObject* shine = coin->find("Shine");
    EXPECT_TRUE(approxEqual(coin->position(), {5, 0, 0})) << "an instance's root takes overrides too";
    EXPECT_TRUE(approxEqual(shine->localPosition(), {0, 1, 0}));
    // Compares the effect of the rotation instead of its quaternion. The angles are in degrees, so
    // [0, 0, 90] is a quarter turn about z, which carries the x axis (1, 0, 0) onto the y axis (0,
    // 1, 0).
    EXPECT_TRUE(approxEqual(shine->localRotation() * Vec3{1, 0, 0}, {0, 1, 0}));
    EXPECT_TRUE(approxEqual(shine->localScale(), {2, 3, 4}));
    EXPECT_EQ(shine->layer(), 9);
    EXPECT_EQ(shine->tag(), "Glow");
    EXPECT_FALSE(shine->activeSelf());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Coin 1.create", "Coin 1.enable"}))
        << "a part switched off by an override is never created";
    // Fetches the prototype after the instance was changed. If the overrides had been written to
    // the template, Shine would be inactive here and every later instance would inherit that.
    GameObject* proto = loader.loadTemplate(world, "templates/coin.json");
    EXPECT_TRUE(proto->find("Shine")->activeSelf()) << "the template itself is untouched";
    EXPECT_TRUE(approxEqual(proto->find("Shine")->localPosition(), {0, 0, 0}));
}

// Red comes from a template that itself names a base template, and Dark from a variant of that
// variant. Each level may change fields, add parts and leave the rest alone, and the instance can
// still apply its own "set" on top.
TEST_F(Fixture, AVariantBuildsOnItsTemplateWithOverridesAndAdditions) {
    auto roots = loader.buildFromText(world, R"({"objects": [
        {"template": "templates/red_block.json", "name": "Red"},
        {"template": "templates/dark_red_block.json", "name": "Dark", "set": {"Look:scale": [1, 5, 1]}}]})",
                                      "scenes/Variants.json");
    world.adopt(roots);
    GameObject* red = world.findPath("Red");
    // Two Probes are expected: the base's, relabelled "red", and one added by the variant.
    // getComponent returns the first, so the second is read by index below, which this check makes
    // valid.
    ASSERT_EQ(red->components().size(), 2u);
    EXPECT_EQ(red->layer(), 9);
    auto* redProbe = red->getComponent<Probe>();
    EXPECT_EQ(redProbe->label, "red");
    EXPECT_EQ(static_cast<Probe*>(red->components()[1].get())->label, "added");
    EXPECT_TRUE(approxEqual(red->find("Look")->localPosition(), {0, 2, 0}));
    EXPECT_EQ(red->find("Look")->getComponent<Probe>()->peer.get(), redProbe)
        << "a reference into the base's tree points into each copy";
    EXPECT_EQ(red->find("Lamp")->getComponent<Probe>()->target.get(), red->find("Look"))
        << "an added part refers to the base's parts";
    EXPECT_TRUE(red->find("Lamp")->activeInHierarchy());

    GameObject* dark = world.findPath("Dark");
    EXPECT_EQ(dark->layer(), 9) << "a variant of a variant keeps what the first changed";
    EXPECT_EQ(dark->getComponent<Probe>()->label, "red");
    // Dark collects changes from several levels: Lamp exists because of the first variant but is
    // switched off here, the scale [1, 5, 1] comes from the instance, and the position (0, 2, 0)
    // is the one Red also has.
    EXPECT_FALSE(dark->find("Lamp")->activeSelf());
    EXPECT_TRUE(approxEqual(dark->find("Look")->localScale(), {1, 5, 1}));
    EXPECT_TRUE(approxEqual(dark->find("Look")->localPosition(), {0, 2, 0}));

    GameObject* base = loader.loadTemplate(world, "templates/block.json");
    GameObject* variant = loader.loadTemplate(world, "templates/red_block.json");
    EXPECT_EQ(base->getComponent<Probe>()->label, "block") << "a variant leaves its base as it was";
    // The base keeps a single child even though its variant has both Look and Lamp. An addition
    // made in the base's own tree would show as a second child.
    EXPECT_EQ(base->children().size(), 1u);
    EXPECT_TRUE(variant->isPrototype());
    EXPECT_TRUE(variant->find("Lamp")->isPrototype());
    EXPECT_EQ(world.find("Red Block", true), nullptr) << "a variant's prototype is never found by searches";
}

// The level record is looked up by scene name, apart from the scene's objects. The dump includes
// it for the active scene only, so the "level" key disappears after switching to a scene without
// one.
TEST_F(Fixture, ALevelRecordIsKeptForItsSceneAndShownInTheDump) {
    world.loadSceneNow("Level 1");
    const LevelInfo* level = SceneLoader::levelInfo(world, "Level 1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->title, "First Steps");
    EXPECT_EQ(level->theme, "Meadow");
    EXPECT_FLOAT_EQ(level->parSeconds, 60);
    // Must hold before replays[1] is read, since indexing past the end of a vector is undefined.
    ASSERT_EQ(level->replays.size(), 2u);
    EXPECT_EQ(level->replays[1].goal, ReplayGoal::AllStars);
    Json dump = dumpWorld(world);
    EXPECT_EQ(dump["level"]["title"], "First Steps");
    EXPECT_EQ(dump["level"]["replays"][0], (Json{{"input", "scenes/Level 1.finish.txt"}, {"goal", "Finish"}, {"seconds", 70}}));
    world.loadSceneNow("First");
    EXPECT_EQ(SceneLoader::levelInfo(world, "First"), nullptr);
    EXPECT_FALSE(dumpWorld(world).contains("level")) << "a scene without a record shows none";
}

// Pairs the text of a scene file with the exact error expected for it. Both point at string
// literals, so nothing needs freeing.
struct BadCase {
    const char* text;
    const char* message;
};

// Feeds errorOf one faulty file after another in the same world, then checks that no objects
// remain. Since the world is shared by all rows, a row that left something behind could disturb
// later ones, not only the final count.
TEST_F(Fixture, MalformedFilesGiveLocatedErrorsAndLeaveNothing) {
    const BadCase cases[] = {
        {"{\n  \"objects\": [\n    { \"name\": }\n  ]\n}",
         "scenes/Bad.json:3:15: malformed JSON: syntax error while parsing value - unexpected '}'; expected '[', "
         "'{', or a literal"},
        {R"({"objects": [{"components": [{"type": "Prob"}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/type: unknown component type \"Prob\"; did you mean \"Probe\"?"},
        {R"({"objects": [{"components": [{"type": "Probe", "sped": 1}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/sped: Probe has no field \"sped\"; did you mean \"speed\"?"},
        {R"({"objects": [{"components": [{"type": "Probe", "speed": "fast"}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/speed: expected a number, got a string"},
        {R"({"objects": [{"components": [{"type": "Probe", "count": 1.5}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/count: expected a whole number, got 1.5"},
        {R"({"objects": [{"components": [{"type": "Probe", "speed": 1e300}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/speed: number out of range: 1e+300"},
        {R"({"objects": [{"components": [{"type": "Probe", "hits": 3}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/hits: Probe.hits is set by the game, not by content"},
        {R"({"objects": [{"name": "A", "children": [{"name": "Eye"}], "components": [{"type": "Probe", "target": "A/Eyes"}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/target: no object at \"A/Eyes\"; did you mean \"A/Eye\"?"},
        {R"({"objects": [{"components": [{"type": "Probe", "mask": ["Gound"]}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/mask/0: unknown layer \"Gound\"; did you mean \"Ground\"?"},
        {R"({"objects": [{"components": [{"type": "Probe", "mode": "Fastest"}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/mode: unknown ProbeMode value \"Fastest\"; did you mean \"Fast\"?"},
        {R"({"objects": [{"components": [{"type": "Probe", "offset": [1, 2]}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/offset: expected an array of 3 numbers, got 2"},
        {R"({"objects": [{"nmae": "A"}]})", "scenes/Bad.json: at /objects/0/nmae: unknown key \"nmae\"; did you mean \"name\"?"},
        {R"({"objects": [{"template": "templates/loop_a.json"}]})",
         "templates/loop_b.json: at /children/0/template: template cycle: templates/loop_a.json -> templates/loop_b.json "
         "-> templates/loop_a.json"},
        {R"({"objects": [{"template": "templates/variant_loop_a.json"}]})",
         "templates/variant_loop_b.json: at /template: template cycle: templates/variant_loop_a.json -> "
         "templates/variant_loop_b.json -> templates/variant_loop_a.json"},
        // A fault inside a template says which files led to it.
        {R"({"objects": [{"template": "templates/broken_variant.json"}]})",
         "templates/broken.json: at /components/0/type: unknown component type \"Prob\"; did you mean \"Probe\"? "
         "(from templates/broken_variant.json at /template, from scenes/Bad.json at /objects/0/template)"},
        {R"({"objects": [{"template": "templates/future.json"}]})",
         "templates/future.json: at /version: unknown format version 9 (this build reads version 1) (from "
         "scenes/Bad.json at /objects/0/template)"},
        // A template path is named where the file refers to it, as an asset path is.
        {R"({"objects": [{"template": "templates/none.json"}]})",
         "scenes/Bad.json: at /objects/0/template: missing asset \"templates/none.json\""},
        {R"({"objects": [{"template": "../../etc/passwd"}]})",
         "scenes/Bad.json: at /objects/0/template: content path \"../../etc/passwd\" must not leave the content folder"},
        {R"({"objects": [{"components": [{"type": "Probe", "target": "../templates/loop_a.json"}]}]})",
         "scenes/Bad.json: at /objects/0/components/0/target: content path \"../templates/loop_a.json\" must not "
         "leave the content folder"},
        // Objects are built as they are read: what comes after them still fails the whole file.
        {R"({"objects": [{"name": "A"}], "objects": [{"name": "B"}]})",
         "scenes/Bad.json: at /objects: \"objects\" is given twice"},
        {"{\"objects\": [{\"name\": \"A\"},\n {\"name\": \"B\"} oops]}",
         "scenes/Bad.json:2:16: malformed JSON: syntax error while parsing array - invalid literal; last read: "
         "'\"B\"} o'; expected ']'"},
        {R"({"objects": [{"name": "A"}, 3]})", "scenes/Bad.json: at /objects/1: expected an object definition"},
        {R"({"objects": {"a": {"name": "A"}}})", "scenes/Bad.json: at /: a scene file needs an array \"objects\""},
        {R"([{"objects": []}])", "scenes/Bad.json: at /: a scene file is an object with \"objects\""},
        {R"({"objects": [], "objcts": 1})",
         "scenes/Bad.json: at /objcts: unknown key \"objcts\"; a scene file has \"version\", \"level\" and "
         "\"objects\"; did you mean \"objects\"?"},
        // Versions: a later one is refused before anything it may have changed is misread.
        {R"({"version": 2, "objects": [], "newKey": 1})",
         "scenes/Bad.json: at /version: unknown format version 2 (this build reads version 1)"},
        {R"({"objects": [{"components": [{"type": "Gadget"}]}], "version": 3})",
         "scenes/Bad.json: at /version: unknown format version 3 (this build reads version 1)"},
        {R"({"version": 0, "objects": []})", "scenes/Bad.json: at /version: a format version is a whole number from 1"},
        {R"({"version": "1", "objects": []})", "scenes/Bad.json: at /version: a format version is a whole number from 1"},
        {R"({"objects": [{"name": "A", "version": 1}]})",
         "scenes/Bad.json: at /objects/0/version: \"version\" belongs at the top of the file"},
        // The level record.
        {R"({"level": {"tilte": "One"}, "objects": []})",
         "scenes/Bad.json: at /level/tilte: level has no field \"tilte\"; did you mean \"title\"?"},
        {R"({"level": {"parSeconds": -5}, "objects": []})",
         "scenes/Bad.json: at /level/parSeconds: a par time is 0 (none) or a number of seconds"},
        {R"({"level": {"replays": [{"input": "scenes/none.txt", "seconds": 60}]}, "objects": []})",
         "scenes/Bad.json: at /level/replays/0/input: missing asset \"scenes/none.txt\""},
        {R"({"level": {"replays": [{"input": "scenes/Level 1.finish.txt", "goal": "Finsh", "seconds": 60}]}, "objects": []})",
         "scenes/Bad.json: at /level/replays/0/goal: unknown ReplayGoal value \"Finsh\"; did you mean \"Finish\"?"},
        {R"({"level": {"replays": [{"input": "scenes/Level 1.finish.txt"}]}, "objects": []})",
         "scenes/Bad.json: at /level/replays/0/seconds: a replay runs for a number of seconds above 0"},
        {R"({"level": "Level 1", "objects": []})",
         "scenes/Bad.json: at /level: expected the level's record {\"title\", \"theme\", \"parSeconds\", \"replays\"}"},
        // Overrides of an instance's objects themselves.
        {R"({"objects": [{"template": "templates/coin.json", "set": {"Shine:postion": [0, 1, 0]}}]})",
         "scenes/Bad.json: at /objects/0/set/Shine:postion: unknown property \"postion\"; did you mean \"position\"?"},
        {R"({"objects": [{"template": "templates/coin.json", "set": {"Shne:position": [0, 1, 0]}}]})",
         "scenes/Bad.json: at /objects/0/set/Shne:position: the template has no object at \"Shne\"; did you mean \"Shine\"?"},
        {R"({"objects": [{"template": "templates/coin.json", "set": {"Shine:scale": [1, 2]}}]})",
         "scenes/Bad.json: at /objects/0/set/Shine:scale: expected an array of 3 numbers, got 2"},
        {R"({"objects": [{"template": "templates/coin.json", "set": {"Shine:layer": "Gound"}}]})",
         "scenes/Bad.json: at /objects/0/set/Shine:layer: unknown layer \"Gound\"; did you mean \"Ground\"?"},
        {R"({"objects": [{"template": "templates/coin.json", "set": {"Shine:Probe": 1}}]})",
         "scenes/Bad.json: at /objects/0/set/Shine:Probe: an override names the field: \"Shine:Probe.field\""},
        // A path two objects match is an error, naming where each was written.
        {R"({"objects": [{"name": "A", "children": [{"name": "Eye"}, {"name": "Eye"}]},
                         {"name": "B", "components": [{"type": "Probe", "target": "A/Eye"}]}]})",
         "scenes/Bad.json: at /objects/1/components/0/target: \"A/Eye\" names two objects, at /objects/0/children/0 "
         "and at /objects/0/children/1"},
        {R"({"objects": [{"name": "A"}, {"name": "A", "components": [{"type": "Probe", "target": "A"}]}]})",
         "scenes/Bad.json: at /objects/1/components/0/target: \"A\" names two objects, at /objects/0 and at /objects/1"},
        {R"({"objects": [{"template": "templates/twins.json", "name": "T", "children": [{"name": "Twin"}]},
                         {"name": "B", "components": [{"type": "Probe", "target": "T/Twin"}]}]})",
         "scenes/Bad.json: at /objects/1/components/0/target: \"T/Twin\" names two objects, at /objects/0 (its "
         "template's child 0, \"Twin\") and at /objects/0 (its template's child 1, \"Twin\")"},
        {R"({"objects": [{"template": "templates/twins.json", "set": {"Twin:active": false}}]})",
         "scenes/Bad.json: at /objects/0/set/Twin:active: \"Twin\" names two objects, at /objects/0 (its template's "
         "child 0, \"Twin\") and at /objects/0 (its template's child 1, \"Twin\")"},
        {R"({"objects": [{"template": "templates/twins_pointing.json"}]})",
         "templates/twins_pointing.json: at /components/0/target: \"Twin\" names two objects, at /children/0 and at "
         "/children/1 (from scenes/Bad.json at /objects/0/template)"},
    };
    // Templates a failing scene loads successfully stay cached for the world; load them first.
    loader.loadTemplate(world, "templates/coin.json");
    loader.loadTemplate(world, "templates/twins.json");
    // Taken after the two loads above, so their cached prototypes are part of the baseline.
    // Counted earlier, they would look like objects left behind by a failed load.
    size_t before = ObjectRegistry::liveCount();
    // Streams the input text into the failure output, because all rows share this one line and the
    // line number alone would not tell which failed.
    for (const BadCase& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
    // 300 open brackets exceed the limit of 256 levels. They are never closed either, so the
    // expected message also shows that the depth limit is reported before the missing end.
    std::string deep(300, '[');
    EXPECT_EQ(errorOf("{\"objects\": " + deep), "scenes/Bad.json: nested deeper than 256 levels");
    EXPECT_EQ(ObjectRegistry::liveCount(), before) << "a failed load leaves no object behind";
    EXPECT_TRUE(world.roots().empty());
}

// A scene switch frees objects whose destruction was requested earlier in the frame; the end of the
// frame must not reach them again.
TEST_F(Fixture, SwitchingScenesWithDestructionsPendingFreesEachObjectOnce) {
    world.loadSceneNow("First");
    // Requests two removals that are still pending at the scene switch, one for a whole object and
    // one for a single component, so both kinds are covered.
    world.destroy(world.findPath("Holder"));
    auto* coin = world.findPath("Coin 1")->getComponent<Probe>();
    world.destroy(coin);
    world.loadSceneNow("Second");
    // This frame is the real test: its end handles pending destructions, and by then the switch
    // has already freed Holder and the coin's Probe. The checks below only confirm that the world
    // came through in the new scene.
    world.frame(0);
    EXPECT_EQ(world.findPath("Holder"), nullptr);
    EXPECT_NE(world.findPath("Only"), nullptr);
}

// A load that fails must leave the running scene as it was, with its name and objects intact, and
// report the problem in the log instead of throwing out of the frame.
TEST_F(Fixture, FailedSceneLoadKeepsTheOldScene) {
    world.loadSceneNow("First");
    // Has to exist before the frame that attempts the load, or the message would be logged with
    // nothing capturing it.
    LogCapture log;
    // Lists a scene whose file cannot be read, so the failure comes from reading the content and
    // not from a name the world does not know.
    world.setSceneList({"First", "Second", "Missing"});
    world.loadScene("Missing");
    world.frame(0);
    EXPECT_EQ(world.activeSceneName(), "First");
    EXPECT_NE(world.findPath("Holder"), nullptr);
    EXPECT_TRUE(log.containsSubstring("cannot be read"));
}

// Uses plain TEST because the fixture would first load a project from a valid folder. GoogleTest
// runs suites whose names end in DeathTest ahead of the others. loadProject and build are checked
// separately, each with its own World created inside the statement under test.
TEST(SceneLoaderDeathTest, ALoaderWithoutAContentFolderStopsADebugBuild) {
    LEAPRUN_EXPECT_ASSERT(
        {
            World world;
            SceneLoader("").loadProject(world);
        },
        "from a content folder");
    LEAPRUN_EXPECT_ASSERT(
        {
            World world;
            SceneLoader("").build(world, "Level");
        },
        "from a content folder");
}

}  // namespace

// Written after the unnamed namespace closes, so it is at global scope like the Probe line. Names
// from that namespace remain visible in the rest of this file, so Seeker needs no qualifier.
LEAPRUN_COMPONENT(Seeker);
