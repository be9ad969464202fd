/*
 * Checks how keys and a controller move the focus between buttons and press them, and how panels
 * take, keep and give back that focus. Tests queue input events, run frames so that the UI system
 * handles them, and then compare the focused button's name or the strings the bindings noted in
 * the journal. The fixture's grid is built once per test and already has the focus when the test
 * body starts. The last test calls the nearest-button search directly on plain rectangles, with no
 * world.
 */
#include "platform/ui/ui_focus.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "pixel_widget.h"

namespace leaprun {
namespace {

// Journals the methods that bindings call on it.
class FocusJournal final : public Component {
public:
    // Holds "press <name>" and "click <name>" in the order they happened, so a test can tell a
    // finished click from a press that was dropped.
    std::vector<std::string> calls;
    static void messages(MessageTable<FocusJournal>& m) { m("Note", &FocusJournal::Note); }
    void Note(const std::string& what) { calls.push_back(what); }
};
LEAPRUN_COMPONENT(FocusJournal);

// A 1280x720 canvas at scale 1 with a panel "Grid" of six buttons, 100 x 60, in two rows of three
// (row 0 on top), each noting "press <name>" and "click <name>".
class UiFocusTest : public ::testing::Test {
protected:
    World world;
    GameObject* canvas = nullptr;
    GameObject* grid = nullptr;
    FocusJournal* journal = nullptr;

    void SetUp() override {
        world.setFixedFrameTime(1.0f / 60);
        journal = world.createObject("Journal")->addComponent<FocusJournal>();
        canvas = world.createObject("Canvas");
        // Keeps one unit at one pixel whatever the screen size, which the pixel rectangles below
        // rely on.
        canvas->addComponent<Canvas>()->scaleWithScreenSize = false;
        canvas->addComponent<UiRect>();
        grid = panel(canvas, "Grid", {0, 0, 1280, 720});
        // Names give the column first, then the row: B10 is column 1, row 0, at (250, 500). y
        // grows upwards, so row 1 lies lower, at 400. Row by row creation makes the draw order
        // B00, B10, B20, B01, B11, B21, and that decides which button counts as first.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                button(grid, str("B", col, row).c_str(), {100.0f + 150 * col, 500.0f - 100 * row, 100, 60});
        // The grid takes the focus during a frame, so one has to run before a test asks for it.
        frames(1);
    }

    GameObject* panel(GameObject* parent, const char* name, PixelRect r) {
        GameObject* o = test::pixelWidget(world, parent, name, r);
        o->addComponent<UiPanel>();
        return o;
    }
    UiButton* button(GameObject* parent, const char* name, PixelRect r) {
        UiButton* b = test::pixelWidget(world, parent, name, r)->addComponent<UiButton>();
        b->onPress.push_back({journal->gameObject(), "Note", "press " + std::string(name)});
        b->onClick.push_back({journal->gameObject(), "Note", "click " + std::string(name)});
        return b;
    }
    UiButton* at(const std::string& path) { return world.findPath(path, true)->getComponent<UiButton>(); }
    UiFocus& focus() { return world.systemOf<UiSystem>().focus(); }
    std::string focusedName() {
        UiButton* b = focus().focused();
        return b ? b->gameObject()->name() : "(none)";
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0);
    }
    // Queues the event only. Leaving out the matching release keeps the key held over the
    // following frames.
    void key(Key k, bool down) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = k;
        world.input().queue(e);
    }
    void pad(ControllerButton b, bool down) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        e.button = b;
        world.input().queue(e);
    }
    // The release gets its own frame too, so the next press of the same key is a new one.
    void press(Key k) {
        key(k, true);
        frames(1);
        key(k, false);
        frames(1);
    }
};

// The edge cases expect the focus to stay where it is: Right from B20 neither wraps to B00 nor
// drops to the next row.
TEST_F(UiFocusTest, TheDirectionsMoveToTheNearestButtonThatWayAndStopAtTheEdges) {
    const struct {
        const char* from;
        Key direction;
        const char* to;
    } cases[] = {
        {"B00", Key::Right, "B10"}, {"B10", Key::Right, "B20"}, {"B20", Key::Right, "B20"},
        {"B20", Key::Down, "B21"},  {"B21", Key::Down, "B21"},  {"B21", Key::Left, "B11"},
        {"B11", Key::Up, "B10"},    {"B10", Key::Up, "B10"},    {"B01", Key::Left, "B01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::string(keyName(c.direction)));
        // Puts the starting point in place without any key, so no case depends on where the one
        // before it ended.
        grid->getComponent<UiPanel>()->remember(at(std::string("Canvas/Grid/") + c.from));
        press(c.direction);
        EXPECT_EQ(focusedName(), c.to);
    }
}

TEST_F(UiFocusTest, DisabledAndHiddenButtonsAreSkipped) {
    at("Canvas/Grid/B10")->interactable = false;
    world.findPath("Canvas/Grid/B11")->setActive(false);
    const struct {
        const char* from;
        Key direction;
        const char* to;
    } cases[] = {
        {"B00", Key::Right, "B20"},  // over the disabled one, staying in the row
        {"B01", Key::Right, "B21"},  // over the hidden one
        {"B20", Key::Left, "B00"},
        {"B21", Key::Up, "B20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::string(keyName(c.direction)));
        grid->getComponent<UiPanel>()->remember(at(std::string("Canvas/Grid/") + c.from));
        press(c.direction);
        EXPECT_EQ(focusedName(), c.to);
    }
    // The focused button hidden: the focus goes back to the panel's first.
    grid->getComponent<UiPanel>()->remember(at("Canvas/Grid/B21"));
    // B20 is right above the hidden button, yet the focus does not go to a neighbour but starts
    // again at B00.
    world.findPath("Canvas/Grid/B21")->setActive(false);
    frames(1);
    EXPECT_EQ(focusedName(), "B00");
}

TEST_F(UiFocusTest, AnOpeningPanelFocusesItsFirstPrimaryButtonElseItsFirstThatCanBePressed) {
    EXPECT_EQ(focusedName(), "B00") << "none marked primary: the first in draw order";
    EXPECT_TRUE(at("Canvas/Grid/B00")->focused);
    EXPECT_TRUE(grid->getComponent<UiPanel>()->hasFocus);
    EXPECT_EQ(grid->getComponent<UiPanel>()->focusedButton, "Canvas/Grid/B00");

    // Two are marked, and B11 comes before B21 in draw order, so it must win although it was
    // marked second.
    at("Canvas/Grid/B21")->primary = true;
    at("Canvas/Grid/B11")->primary = true;
    // Moves the focus to B10 before closing. Reopening on B11 then shows that the old place was
    // dropped.
    press(Key::Right);
    grid->setActive(false);
    frames(1);
    EXPECT_EQ(focus().focused(), nullptr);
    EXPECT_FALSE(at("Canvas/Grid/B10")->focused);
    grid->setActive(true);
    frames(1);
    EXPECT_EQ(focusedName(), "B11") << "reopened: the first primary button, not where it was left";

    at("Canvas/Grid/B11")->primary = at("Canvas/Grid/B21")->primary = false;
    at("Canvas/Grid/B00")->interactable = false;
    // Closed and reopened with no frame between. This still has to count as an opening, or the
    // focus would stay on B11.
    grid->setActive(false);
    grid->setActive(true);
    frames(1);
    EXPECT_EQ(focusedName(), "B10");
}

TEST_F(UiFocusTest, ConfirmPressesTheFocusedButtonOnceAsAPointerWould) {
    UiButton* b = at("Canvas/Grid/B00");
    auto normal = Picture::fromPixels("face", 1, 1, {255, 255, 255, 255});
    auto pressed = Picture::fromPixels("face_down", 1, 1, {0, 0, 0, 255});
    b->getComponent<UiImage>()->picture = normal;
    b->pressedPicture = pressed;

    key(Key::Return, true);
    // Three frames with the key down must note a single press, with no repeat and no click yet.
    frames(3);  // held
    EXPECT_EQ(journal->calls, std::vector<std::string>{"press B00"});
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->getComponent<UiImage>()->shownPicture(), pressed);
    key(Key::Return, false);
    frames(1);
    EXPECT_EQ(journal->calls, (std::vector<std::string>{"press B00", "click B00"}));
    EXPECT_FALSE(b->isPressed());

    // Down and up in one frame, on a controller: one press and one click, and no jump from the same A.
    journal->calls.clear();
    pad(ControllerButton::A, true);
    pad(ControllerButton::A, false);
    world.frame(0);
    EXPECT_EQ(journal->calls, (std::vector<std::string>{"press B00", "click B00"}));
    // The A button also means jump, so the confirm that used it must keep the action from the game
    // in the same frame.
    EXPECT_FALSE(world.input().actionPressed(InputAction::Jump));

    // The focus moved away while confirm is held: no click, as for a pointer let go elsewhere.
    journal->calls.clear();
    key(Key::Return, true);
    frames(1);
    // Return is still down while Right moves the focus to B10. The journal afterwards has neither
    // a click on B00 nor a press on B10: a held confirm does not carry over to the next button.
    press(Key::Right);
    EXPECT_FALSE(b->isPressed()) << "the press went with the focus";
    key(Key::Return, false);
    frames(1);
    EXPECT_EQ(journal->calls, std::vector<std::string>{"press B00"});
    EXPECT_FALSE(b->isPressed());
}

TEST_F(UiFocusTest, BackRunsTheFocusedPanelsBackBindingAndOnlyThenTakesThePress) {
    key(Key::Escape, true);
    world.frame(0);
    EXPECT_TRUE(world.input().actionPressed(InputAction::Pause)) << "no back binding: Escape is left to pause";
    key(Key::Escape, false);
    frames(1);

    // The bindings run in order and the second one closes the very panel they belong to. The
    // journal sits on its own object, outside the grid.
    grid->getComponent<UiPanel>()->onBack = {{journal->gameObject(), "Note", "back"}, {grid, "SetActive", false}};
    key(Key::Escape, true);
    world.frame(0);
    EXPECT_EQ(journal->calls, std::vector<std::string>{"back"});
    EXPECT_FALSE(grid->activeSelf());
    // Checked after the panel has already gone, in the same frame: the press stays used even
    // though no open panel has a back binding any more.
    EXPECT_FALSE(world.input().actionPressed(InputAction::Pause)) << "the back that closed the panel is no pause";
}

TEST_F(UiFocusTest, APopupTakesTheFocusAndGivesItBackToTheSameButtonWhenItCloses) {
    GameObject* popup = panel(canvas, "Popup", {400, 200, 400, 300});
    // Hidden before any frame runs, so the popup does not take the focus while the test walks the
    // grid from B00 by B01 to B11.
    popup->setActive(false);
    button(popup, "Yes", {420, 220, 100, 60});
    button(popup, "No", {600, 220, 100, 60});
    press(Key::Down);
    press(Key::Right);
    ASSERT_EQ(focusedName(), "B11");

    popup->setActive(true);
    frames(1);
    EXPECT_EQ(focusedName(), "Yes") << "the focus is drawn and dumped in the frame the popup opens";
    EXPECT_TRUE(popup->getComponent<UiPanel>()->hasFocus);
    EXPECT_FALSE(grid->getComponent<UiPanel>()->hasFocus);
    EXPECT_FALSE(at("Canvas/Grid/B11")->focused);
    // The grid's buttons lie up and to the left of Yes, so these are the keys that would leave the
    // popup if its being modal were ignored.
    for (Key k : {Key::Up, Key::Left, Key::Up}) press(k);
    EXPECT_EQ(focusedName(), "Yes") << "the grid under a modal popup cannot be reached";
    press(Key::Right);
    EXPECT_EQ(focusedName(), "No");

    popup->setActive(false);
    frames(1);
    EXPECT_EQ(focusedName(), "B11");

    // Not modal, the popup lets the focus reach the grid beside it.
    popup->getComponent<UiPanel>()->modal = false;
    popup->setActive(true);
    frames(1);
    press(Key::Up);
    // Yes spans x 420 to 520 and B21 spans 400 to 500 in the row above the popup's buttons, which
    // makes it the nearest one upwards.
    EXPECT_EQ(focusedName(), "B21");
}

TEST_F(UiFocusTest, APointerPressHidesTheFrameUntilAKeyOrPadIsUsedAgain) {
    // framed() is the button drawn with the focus frame. It can be null while focused() still
    // names a button, as after the pointer press below.
    EXPECT_EQ(focus().framed(), at("Canvas/Grid/B00"));
    InputEvent down;
    down.kind = InputEvent::Kind::PointerDown;
    // B11 covers (250..350, 400..460).
    down.position = {270, 430};  // on B11
    world.input().queue(down);
    frames(1);
    EXPECT_EQ(focus().framed(), nullptr);
    EXPECT_EQ(focusedName(), "B11") << "the pressed button takes the focus";
    InputEvent up = down;
    up.kind = InputEvent::Kind::PointerUp;
    world.input().queue(up);
    frames(1);

    pad(ControllerButton::DpadRight, true);
    frames(1);
    EXPECT_EQ(focus().framed(), at("Canvas/Grid/B21")) << "the pad shows the frame and moves it at once";
}

TEST(UiFocusNearest, OnlyButtonsThatWayCountAndTheSameRowComesFirst) {
    // A wide button over two, and one further right and a little lower than the left one.
    const std::vector<PixelRect> rects = {{0, 100, 300, 60}, {0, 0, 100, 60}, {200, 0, 100, 60}, {500, -20, 100, 60}};
    using D = UiFocus::Direction;
    // The starting rectangle is itself in the list and must not be its own answer. The result is
    // an index into the list.
    EXPECT_EQ(UiFocus::nearest(rects, rects[1], D::Up), 0u);
    // The wide button's centre is at x 150 and the two lower ones have theirs at 50 and 250, both
    // 100 away.
    EXPECT_EQ(UiFocus::nearest(rects, rects[0], D::Down), 1u) << "a tie goes to the first in draw order";
    EXPECT_EQ(UiFocus::nearest(rects, rects[1], D::Right), 2u);
    // The start covers y 0 to 60 and the candidate -20 to 40, so they share 0 to 40 and count as
    // one row.
    EXPECT_EQ(UiFocus::nearest(rects, rects[2], D::Right), 3u) << "overlapping the row, though lower";
    EXPECT_EQ(UiFocus::nearest(rects, rects[0], D::Right), 2u) << "off the row when nothing is in it: the nearest";
    EXPECT_EQ(UiFocus::nearest(rects, rects[1], D::Left), std::nullopt);
}

}  // namespace
}  // namespace leaprun
