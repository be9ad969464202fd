/*
 * Checks the layer that turns raw keys and controller buttons into game actions such as jump,
 * pause and back. Events go into an Input one frame at a time, and the tests then ask whether an
 * action was pressed in this frame or is held. One key can serve several actions and one action
 * several keys, so taking a press for one action affects the others that share it. The bindings
 * come from defaults that a JSON document can replace list by list, and mistakes in that document
 * are reported with their place.
 */
#include "platform/core/input_actions.h"

#include <gtest/gtest.h>

#include "platform/core/field.h"
#include "platform/core/json.h"
#include "platform/core/input.h"
#include "platform/core/json.h"

namespace leaprun {
namespace {

InputEvent keyEvent(InputEvent::Kind kind, Key k) {
    InputEvent e;
    e.kind = kind;
    e.key = k;
    return e;
}

InputEvent buttonEvent(InputEvent::Kind kind, ControllerButton b) {
    InputEvent e;
    e.kind = kind;
    e.button = b;
    return e;
}

// One frame of input: this frame's states reset, then the events apply.
void frame(Input& in, std::initializer_list<InputEvent> events) {
    // beginFrame has to come first, since it ends the last frame's presses. After the events it
    // would wipe the new ones. Held keys carry over.
    in.beginFrame();
    for (const InputEvent& e : events) in.apply(e);
}

TEST(InputActions, EachActionAnswersToItsKeysAndItsButtons) {
    using A = InputAction;
    using B = ControllerButton;
    // The table pairs a key and a button for convenience; they are not bound to each other. An
    // action with more than one key or button, such as Pause with Start and Back, takes more rows.
    const struct {
        InputAction action;
        Key key;
        ControllerButton button;
    } cases[] = {
        {A::Jump, Key::Space, B::A},     {A::Slide, Key::S, B::B},           {A::Pause, Key::Escape, B::Start},
        {A::Pause, Key::Escape, B::Back}, {A::Confirm, Key::Return, B::A},    {A::Confirm, Key::Space, B::A},
        {A::Back, Key::Escape, B::B},     {A::Back, Key::Backspace, B::Back}, {A::Up, Key::Up, B::DpadUp},
        {A::Down, Key::Down, B::DpadDown}, {A::Left, Key::Left, B::DpadLeft}, {A::Right, Key::Right, B::DpadRight},
    };
    // One Input serves every row. That works because each row ends with its key and its button
    // released.
    Input in;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(inputActionName(c.action)) + " by " + std::string(keyName(c.key)) + " / " +
                     std::string(controllerButtonName(c.button)));
        frame(in, {keyEvent(InputEvent::Kind::KeyDown, c.key)});
        EXPECT_TRUE(in.actionPressed(c.action));
        frame(in, {});
        EXPECT_FALSE(in.actionPressed(c.action)) << "pressed in one frame only";
        EXPECT_TRUE(in.actionHeld(c.action));
        // The key goes up and the button down in the same frame. The action is held before and
        // after, yet the button still counts as a new press.
        frame(in, {keyEvent(InputEvent::Kind::KeyUp, c.key), buttonEvent(InputEvent::Kind::ButtonDown, c.button)});
        EXPECT_TRUE(in.actionPressed(c.action));
        frame(in, {buttonEvent(InputEvent::Kind::ButtonUp, c.button)});
        EXPECT_FALSE(in.actionHeld(c.action));
    }
    // Keys and buttons outside the bindings have to reach Input too, for screens that accept any
    // press.
    frame(in, {keyEvent(InputEvent::Kind::KeyDown, Key::X), buttonEvent(InputEvent::Kind::ButtonDown, B::Y)});
    EXPECT_TRUE(in.actionsPressedThisFrame().empty()) << "unbound keys and buttons are no action";
    EXPECT_TRUE(in.anyKeyDown()) << "but they still count as a press";
}

TEST(InputActions, APressTakenByOneActionIsNotAlsoAnotherOnesThisFrame) {
    Input in;
    // Escape is both back and pause: a menu that closes on back must not also reopen the pause panel.
    frame(in, {keyEvent(InputEvent::Kind::KeyDown, Key::Escape)});
    // Back takes the press of Escape itself, not just its own view of it, so Pause, bound to the
    // same key, loses it as well.
    in.consumeAction(InputAction::Back);
    EXPECT_FALSE(in.actionPressed(InputAction::Back));
    EXPECT_FALSE(in.actionPressed(InputAction::Pause));
    EXPECT_TRUE(in.actionHeld(InputAction::Pause)) << "taking a press leaves the key held";
    // The list still names both actions after the press was taken: it tells what was pressed, not
    // what is left to act on.
    EXPECT_EQ(in.actionsPressedThisFrame(), (std::vector<InputAction>{InputAction::Pause, InputAction::Back}));

    // Only the presses of the frame are taken: Start, pressed with Escape, still pauses.
    frame(in, {keyEvent(InputEvent::Kind::KeyUp, Key::Escape)});
    frame(in, {keyEvent(InputEvent::Kind::KeyDown, Key::Escape), buttonEvent(InputEvent::Kind::ButtonDown, ControllerButton::Start)});
    // Back is not bound to Start, so that press stays and Pause still has it.
    in.consumeAction(InputAction::Back);
    EXPECT_TRUE(in.actionPressed(InputAction::Pause));

    // A later press is a new press.
    frame(in, {keyEvent(InputEvent::Kind::KeyUp, Key::Escape)});
    frame(in, {keyEvent(InputEvent::Kind::KeyDown, Key::Escape)});
    EXPECT_TRUE(in.actionPressed(InputAction::Back));
}

TEST(InputActions, LosingTheFocusReleasesHeldButtons) {
    Input in;
    frame(in, {buttonEvent(InputEvent::Kind::ButtonDown, ControllerButton::A)});
    InputEvent lost;
    lost.kind = InputEvent::Kind::Focus;
    // No button-up event follows. Without a release on losing the focus, the button would stay
    // held for as long as none came.
    lost.focused = false;
    frame(in, {lost});
    EXPECT_FALSE(in.actionHeld(InputAction::Jump));
    EXPECT_FALSE(in.anyKey());
}

TEST(InputActions, ABindingsFileReplacesTheListsItGivesAndKeepsTheRest) {
    // Jump gives only keys and pause only an empty button list, so both a missing list and an
    // empty one are covered.
    const Json doc = Json::parse(R"({"actions": {"jump": {"keys": ["Up", "W"]}, "pause": {"buttons": []}}})");
    const ActionBindings b = readActionBindings(doc, "input.json");
    const ActionBindings defaults = defaultActionBindings();
    // The bindings are indexed by the action's enum value.
    const auto& jump = b[size_t(InputAction::Jump)];
    EXPECT_EQ(jump.keys, (std::vector<Key>{Key::Up, Key::W}));
    EXPECT_EQ(jump.buttons, defaults[size_t(InputAction::Jump)].buttons);
    EXPECT_EQ(b[size_t(InputAction::Pause)].keys, defaults[size_t(InputAction::Pause)].keys);
    // An empty list is a choice, not a gap: it removes the default buttons, while the keys, which
    // the document leaves out, stay.
    EXPECT_TRUE(b[size_t(InputAction::Pause)].buttons.empty());

    Input in;
    in.setBindings(b);
    frame(in, {keyEvent(InputEvent::Kind::KeyDown, Key::W)});
    EXPECT_TRUE(in.actionPressed(InputAction::Jump));
    // W is still down from the frame before, so jump is held here but not pressed. Only a Space
    // still bound to jump could make the next check fail.
    frame(in, {keyEvent(InputEvent::Kind::KeyDown, Key::Space)});
    EXPECT_FALSE(in.actionPressed(InputAction::Jump)) << "Space is no longer in the list";
    // Confirm is not in the document and keeps its default Space.
    EXPECT_TRUE(in.actionPressed(InputAction::Confirm));
}

TEST(InputActions, AMistakeInTheBindingsFileNamesThePlaceAndTheNearestName) {
    // Each entry gives a document and the pieces its error message has to contain. Places are
    // written as paths from the root, with list positions counted from 0, so the first key of jump
    // is /actions/jump/keys/0.
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {R"({"actions": {"jmup": {"keys": ["Space"]}}})", {"input.json: at /actions/jmup:", "\"jump\""}},
        {R"({"actions": {"jump": {"keys": ["Spcae"]}}})", {"at /actions/jump/keys/0:", "unknown key", "\"Space\""}},
        {R"({"actions": {"back": {"buttons": ["Strat"]}}})", {"at /actions/back/buttons/0:", "\"Start\""}},
        {R"({"actions": {"jump": {"key": ["Space"]}}})", {"at /actions/jump/key:", "\"keys\""}},
        {R"({"actions": {"jump": {"keys": "Space"}}})", {"at /actions/jump/keys:", "a list of key names"}},
        {R"({"actions": {"jump": {"keys": [7]}}})", {"at /actions/jump/keys/0:"}},
        {R"({"actions": {"jump": ["Space"]}})", {"at /actions/jump:"}},
        {R"({"bindings": {}})", {"at /bindings:", "only \"actions\""}},
        {R"([1, 2])", {"input.json: at /:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            readActionBindings(Json::parse(c.text), "input.json");
            // Reached only if nothing was thrown. It records a failure without throwing, so the
            // loop goes on to the next document.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            // Looks for pieces rather than the whole text, so the wording may change as long as
            // the place and the suggested name stay.
            for (const std::string& part : c.expected) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace leaprun
