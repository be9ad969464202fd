/*
 * Drives button presses through whole frames and checks what the buttons' bindings call, what
 * picture is shown and which widget takes the press. A test queues pointer events on the world's
 * input, runs a frame so that they are handled, then reads the strings that Receiver's methods
 * have pushed in call order. The fixture's creation order is its draw order: backdrop, Play with
 * its label, then Cover. UiSystem's hit queries are also asked directly, without any event. The
 * scene test stands apart from the fixture and builds its own world from JSON.
 */
#include "platform/ui/ui_button.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "pixel_widget.h"

namespace leaprun {
namespace {

// Journals the methods that bindings call on it.
class Receiver final : public Component {
public:
    // One entry for each call, in call order, so a comparison also catches a doubled or misplaced
    // call. Tests clear it between phases.
    std::vector<std::string> calls;
    // Bindings find a method by the string given here. "Jump", which one test binds, has no entry
    // and so ends as a log line instead of a call.
    static void messages(MessageTable<Receiver>& m) {
        m("Ping", &Receiver::Ping);
        m("Open", &Receiver::Open);
        m("Level", &Receiver::Level);
        m("Volume", &Receiver::Volume);
        m("Say", &Receiver::Say);
    }
    void Ping() { calls.push_back("Ping"); }
    void Open(bool on) { calls.push_back(str("Open ", on)); }
    void Level(int n) { calls.push_back(str("Level ", n)); }
    // The binding test passes both 0.25f and the integer 2 here. The second arrives as a float and
    // is journalled as "Volume 2".
    void Volume(float v) { calls.push_back(str("Volume ", v)); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
};
LEAPRUN_COMPONENT(Receiver);

// A 1280x720 canvas: a full-screen backdrop, a Play button at (100..300, 100..200) with a label, and
// a Cover picture drawn over the button's right half.
class UiButtonTest : public ::testing::Test {
protected:
    World world;
    GameObject* canvas = nullptr;
    GameObject* menu = nullptr;
    Receiver* receiver = nullptr;
    UiButton* play = nullptr;
    UiButton* backdrop = nullptr;

    // Order matters: siblings made later lie on top, so the backdrop must come first and Cover
    // last.
    void SetUp() override {
        world.setFixedFrameTime(1.0f / 60);
        menu = world.createObject("Menu");
        receiver = menu->addComponent<Receiver>();
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<UiRect>();
        backdrop = widget(canvas, "Backdrop", {0, 0, 1280, 720})->addComponent<UiButton>();
        backdrop->onPress.push_back({menu, "Say", std::string("backdrop")});
        GameObject* p = widget(canvas, "Play", {100, 100, 200, 100});
        play = p->addComponent<UiButton>();
        // The two events get different calls so the journal tells them apart: Ping comes with the
        // press, Level 3 only with a completed click.
        play->onPress.push_back({menu, "Ping", {}});
        play->onClick.push_back({menu, "Level", 3});
        // The label has the button's own rectangle and no image, so its text alone is what a press
        // at (150, 150) meets first.
        GameObject* label = widget(p, "Label", {100, 100, 200, 100}, false);
        UiText* text = label->addComponent<UiText>();
        text->text = "Play";
        text->raycastTarget = true;  // still reaches the button above it
        // Cover has an image but no button, and it is Play's sibling, not its child. A press on it
        // therefore finds no button among its parents either.
        widget(canvas, "Cover", {200, 100, 100, 100});
    }

    // A widget at a pixel rectangle (the canvas is at scale 1 and its rects fill the screen).
    GameObject* widget(GameObject* parent, const char* name, PixelRect r, bool image = true) {
        return test::pixelWidget(world, parent, name, r, image);
    }

    // Only queues the event; nothing reacts until the next world.frame.
    void pointer(InputEvent::Kind kind, Vec2 at, int id = 0) {
        world.input().queue({kind, Key::Unknown, at, id, true});
    }
    // Press and release go in separate frames, so the button is really held in between. The two
    // points may differ, which lets a test let go somewhere else.
    void tap(Vec2 at, Vec2 release) {
        pointer(InputEvent::Kind::PointerDown, at);
        world.frame(0);
        pointer(InputEvent::Kind::PointerUp, release);
        world.frame(0);
    }
};

// The top widget is found first, and only then a button on it or above it in the tree. Label leads
// to Play that way, while Cover leads to nothing, and the search does not go on to what is drawn
// beneath.
TEST_F(UiButtonTest, APressReachesOnlyTheTopWidgetUnderIt) {
    EXPECT_EQ(UiSystem::topAt(world, {150, 150})->name(), "Label");
    EXPECT_EQ(UiSystem::buttonAt(world, {150, 150}), play);
    EXPECT_EQ(UiSystem::topAt(world, {250, 150})->name(), "Cover");
    EXPECT_EQ(UiSystem::buttonAt(world, {250, 150}), nullptr) << "the cover hides the button";
    EXPECT_EQ(UiSystem::buttonAt(world, {600, 500}), backdrop);

    tap({150, 150}, {150, 150});
    // The tap on Cover adds nothing to the journal, not even "Say backdrop" from the full-screen
    // button below it.
    tap({250, 150}, {250, 150});
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping", "Level 3"}));

    // Hidden objects neither draw nor take presses.
    world.find("Cover")->setActive(false);
    EXPECT_EQ(UiSystem::buttonAt(world, {250, 150}), play);
}

TEST_F(UiButtonTest, AClickNeedsThePressAndTheReleaseOnTheButton) {
    // In the second case the press has already called Ping when the pointer leaves, so only the
    // click is lost. In the third the press belongs to the backdrop, which has no onClick, and
    // Play gets neither call.
    struct Case {
        const char* label;
        Vec2 down, up;
        std::vector<std::string> calls;
    } cases[] = {
        {"press and release on it", {120, 120}, {190, 180}, {"Ping", "Level 3"}},
        {"released elsewhere", {120, 120}, {600, 500}, {"Ping"}},
        {"pressed elsewhere", {600, 500}, {120, 120}, {"Say backdrop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        receiver->calls.clear();
        tap(c.down, c.up);
        EXPECT_EQ(receiver->calls, c.calls);
        EXPECT_FALSE(play->isPressed());
    }

    // Losing the focus drops the press: the release that follows is no click.
    receiver->calls.clear();
    pointer(InputEvent::Kind::PointerDown, {120, 120});
    world.frame(0);
    EXPECT_TRUE(play->isPressed());
    // The last field is false here, for focus lost, where the pointer events pass true.
    world.input().queue({InputEvent::Kind::Focus, Key::Unknown, {}, 0, false});
    world.frame(0);
    EXPECT_FALSE(play->isPressed());
    pointer(InputEvent::Kind::PointerUp, {120, 120});
    world.frame(0);
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"Ping"});
}

TEST_F(UiButtonTest, ANonInteractableButtonCallsNothingAndStillHidesWhatIsUnderIt) {
    // Three separate pictures, compared by pointer below, so their pixels do not matter to the
    // checks.
    auto normal = Picture::fromPixels("btn", 1, 1, {255, 255, 255, 255});
    auto pressed = Picture::fromPixels("btn_down", 1, 1, {0, 0, 0, 255});
    auto disabled = Picture::fromPixels("btn_off", 1, 1, {9, 9, 9, 255});
    UiImage* image = play->getComponent<UiImage>();
    image->picture = normal;
    play->pressedPicture = pressed;
    play->disabledPicture = disabled;

    pointer(InputEvent::Kind::PointerDown, {150, 150});
    world.frame(0);
    EXPECT_EQ(image->shownPicture(), pressed);
    // The swap affects only what is shown. The image's own picture stays as set, which is how it
    // can come back on release.
    EXPECT_EQ(image->picture, normal);
    pointer(InputEvent::Kind::PointerUp, {150, 150});
    world.frame(0);
    EXPECT_EQ(image->shownPicture(), normal);

    receiver->calls.clear();
    play->interactable = false;
    // No frame runs between the change and this check, so the shown picture has to follow the
    // button's current state when asked.
    EXPECT_EQ(image->shownPicture(), disabled);
    tap({150, 150}, {150, 150});
    // The journal is empty although the backdrop lies under this point, so a disabled button still
    // takes the press. The message after << is evaluated only on failure, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(receiver->calls.empty()) << receiver->calls.front();

    // Without a transition the normal picture shows even though the button is still not
    // interactable.
    play->transition = ButtonTransition::None;
    EXPECT_EQ(image->shownPicture(), normal);
}

TEST_F(UiButtonTest, BindingsCallWithTheirArgumentsAndSkipWhatIsGone) {
    LogCapture log;
    // Replaces only onPress; the fixture's onClick stays, which is why "Level 3" ends the expected
    // list. The last two bindings are the odd ones: a method that nothing on Menu takes, and no
    // target at all.
    play->onPress = {{menu, "Ping", {}},       {menu, "Open", true},      {menu, "Level", 2},
                     {menu, "Volume", 0.25f},  {menu, "Volume", 2},       {menu, "Say", std::string("hi")},
                     {menu, "Jump", {}},       {nullptr, "Ping", {}}};
    // Gives the button's own object a Receiver to answer the binding without a target. It keeps a
    // journal separate from Menu's.
    play->gameObject()->addComponent<Receiver>();
    tap({150, 150}, {150, 150});
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Ping", "Open true", "Level 2", "Volume 0.25", "Volume 2", "Say hi",
                                                         "Level 3"}));
    EXPECT_EQ(play->getComponent<Receiver>()->calls, std::vector<std::string>{"Ping"}) << "unset target: the button's object";
    EXPECT_TRUE(log.contains("Canvas/Play: no behaviour of Menu takes \"Jump\""));

    receiver->calls.clear();
    world.destroy(menu);
    // The frame lets the destruction finish before the log is cleared. Menu's receiver goes with
    // it, so from here the test reads the log and not that journal.
    world.frame(0);
    log.clear();
    tap({150, 150}, {150, 150});
    EXPECT_FALSE(log.containsSubstring("Menu")) << "a destroyed target is skipped quietly";
}

// A popup's close button hides the popup with no behaviour of its own.
TEST_F(UiButtonTest, SetActiveShowsOrHidesTheTargetItself) {
    // Fetched once, before it is hidden, and used through both taps. Cover has no Receiver, so
    // SetActive must be handled by the target object itself. The taps at x 150 land left of Cover,
    // which starts at x 200.
    GameObject* cover = world.find("Cover");
    play->onClick = {{cover, "SetActive", false}};
    tap({150, 150}, {150, 150});
    EXPECT_FALSE(cover->activeSelf());
    play->onClick = {{cover, "SetActive", true}};
    tap({150, 150}, {150, 150});
    EXPECT_TRUE(cover->activeSelf());
}

TEST_F(UiButtonTest, HitPaddingWidensThePressAreaButNotOverWidgetsOnTop) {
    EXPECT_EQ(UiSystem::buttonAt(world, {90, 150}), backdrop);
    // Play spans (100..300, 100..200), so 20 more on each side gives (80..320, 80..220). That
    // takes in x 90 and y 85, but y 79 is just outside and falls to the backdrop.
    play->hitPadding = 20;
    EXPECT_EQ(UiSystem::buttonAt(world, {90, 150}), play);
    EXPECT_EQ(UiSystem::buttonAt(world, {150, 85}), play);
    EXPECT_EQ(UiSystem::buttonAt(world, {150, 79}), backdrop);
    EXPECT_EQ(UiSystem::buttonAt(world, {250, 150}), nullptr);
}

TEST_F(UiButtonTest, AHigherSortingOrderPutsACanvasOnTop) {
    GameObject* popup = world.createObject("Popup");
    // By scene order alone this canvas would lie underneath, so the sorting order must be what
    // brings Ok to the front. With -1 it drops behind again.
    popup->setSiblingIndex(0);  // first in the scene
    popup->addComponent<Canvas>()->sortingOrder = 5;
    popup->addComponent<UiRect>();
    UiButton* ok = widget(popup, "Ok", {0, 0, 400, 400})->addComponent<UiButton>();
    EXPECT_EQ(UiSystem::buttonAt(world, {150, 150}), ok);
    popup->getComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(UiSystem::buttonAt(world, {150, 150}), play);
}

TEST(UiButtonSceneTest, ButtonsAndBindingsLoadFromScenes) {
    World world;
    Assets::setContentRoot(LEAPRUN_TEST_DIR "/platform/ui/content");
    SceneLoader loader(LEAPRUN_TEST_DIR "/platform/ui/content");
    // The last argument names the source of the text; the failing load below shows it at the head
    // of its error message.
    std::vector<GameObject*> roots = loader.buildFromText(world, R"({"objects": [
        {"name": "Menu", "components": [{"type": "Receiver"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect"}], "children": [
            {"name": "Shop", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 50]},
                {"type": "UiImage", "picture": "pictures/btn_play.png", "color": "#ff8000"},
                {"type": "UiButton", "transition": "PictureSwap", "hitPadding": 4,
                 "onClick": [{"target": "Menu", "method": "Open", "arg": true},
                             {"target": "Menu", "method": "Volume", "arg": 0.5},
                             {"target": "Menu", "method": "Say", "arg": "shop"}]}]}]}]})",
                                                          "scenes/menu.json");
    world.adopt(roots);
    UiButton* shop = world.findPath("Canvas/Shop")->getComponent<UiButton>();
    ASSERT_EQ(shop->onClick.size(), 3u);
    EXPECT_EQ(shop->targetImage()->shownPicture()->name(), "btn_play");
    // Shop covers (0..100, 0..50), so (-2, -2) hits it only through the padding of 4 read from the
    // scene. Both events are queued before a single frame, which must still make a full click.
    world.input().queue({InputEvent::Kind::PointerDown, Key::Unknown, {-2, -2}, 1, true});
    world.input().queue({InputEvent::Kind::PointerUp, Key::Unknown, {50, 25}, 1, true});
    world.frame(1.0f / 60);
    EXPECT_EQ(world.find("Menu")->getComponent<Receiver>()->calls,
              (std::vector<std::string>{"Open true", "Volume 0.5", "Say shop"}));

    // A misspelt key stops the load with an exception that gives the path to the key and a
    // suggestion. FAIL() is reached only if nothing was thrown.
    try {
        loader.buildFromText(world, R"({"objects": [{"name": "B", "components": [
            {"type": "UiButton", "onPress": [{"target": "B", "methd": "Ping"}]}]}]})",
                             "scenes/bad.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "scenes/bad.json: at /objects/0/components/0/onPress/0/methd: record has no field \"methd\"; did you mean \"method\"?");
    }
}

// A button that cannot be pressed shows it: its picture swaps to the disabled one, and what lies on it
// (icon, label) fades, while the picture itself keeps its colour.
TEST_F(UiButtonTest, ANonInteractableButtonFadesWhatLiesOnIt) {
    auto alphaOf = [&](const char* name) {
        for (const UiDrawEntry& e : UiSystem::drawOrder(world))
            if (e.object->name() == name) return e.alpha;
        // No drawn entry has a negative alpha, so a widget missing from the draw order cannot pass
        // for a faded one.
        return -1.0f;
    };
    EXPECT_EQ(alphaOf("Label"), 1.0f);
    play->interactable = false;
    EXPECT_EQ(alphaOf("Play"), 1.0f);
    // 0.6 is what disabledContentAlpha holds until the test sets it to 1, which turns the fading
    // off.
    EXPECT_FLOAT_EQ(alphaOf("Label"), 0.6f);
    play->disabledContentAlpha = 1;
    EXPECT_EQ(alphaOf("Label"), 1.0f);
}

}  // namespace
}  // namespace leaprun
