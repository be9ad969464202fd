/*
 * Holds the default bindings and overlays a parsed JSON document on them. readActionBindings
 * starts from the defaults, walks the document from actions to action to list, and lets readNames
 * replace each list it meets. A JsonPointer is pushed and popped along the way, so that fail can
 * report the exact place. The first problem throws, so a caller gets a complete set of bindings or
 * none.
 */
#include "platform/core/input_actions.h"

#include "platform/core/field.h"
#include "platform/core/json.h"

namespace leaprun {

namespace {

// Indexed by the enum value, so the order must match InputAction. Both name lookups and the
// parsing of action names depend on it.
constexpr std::string_view kActionNames[kInputActionCount] = {"jump",    "slide", "pause", "confirm", "back",
                                                              "up",      "down",  "left",  "right"};

std::vector<std::string> actionNames() { return {std::begin(kActionNames), std::end(kActionNames)}; }

[[noreturn]] void fail(const std::string& fileName, const JsonPointer& at, const std::string& problem) {
    throw ContentError(fileName + ": at " + at.str() + ": " + problem);
}

// Reads a list of names into `out` through `lookUp`, naming the nearest valid name for a misspelling.
template <class T, class LookUp>
void readNames(const Json& list, const std::string& fileName, JsonPointer& at, std::string_view what,
               const std::vector<std::string>& valid, LookUp lookUp, std::vector<T>& out) {
    // Both list checks come before the clear, and an empty list passes them: "keys": [] leaves the
    // action with no keys at all.
    if (!list.is_array()) fail(fileName, at, "expected a list of " + std::string(what) + " names");
    if (list.size() > kMaxContentArray) fail(fileName, at, "too many names");
    out.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        // Each push is matched by a pop once the element is read, otherwise later errors would
        // report a path that is too long. A failure needs no pop, because the exception abandons
        // the walk.
        at.push(std::to_string(i));
        if (!list[i].is_string()) fail(fileName, at, "expected a " + std::string(what) + " name");
        const std::string name = list[i].get<std::string>();
        std::optional<T> value = lookUp(name);
        // The lookup decides what is valid; the list of names only feeds the suggestion in the
        // message.
        if (!value) fail(fileName, at, "unknown " + std::string(what) + " \"" + name + "\"" + didYouMean(name, valid));
        out.push_back(*value);
        at.pop();
    }
}

}  // namespace

std::string_view inputActionName(InputAction action) {
    const size_t i = static_cast<size_t>(action);
    // The range check covers InputAction::Count and values cast from larger numbers.
    return i < kInputActionCount ? kActionNames[i] : "unknown";
}

std::optional<InputAction> inputActionFromName(std::string_view name) {
    for (size_t i = 0; i < kInputActionCount; ++i)
        if (kActionNames[i] == name) return static_cast<InputAction>(i);
    return std::nullopt;
}

// Some inputs serve two actions here, such as Space for Jump and Confirm, or Escape for Pause and
// Back. Code handling one of them has to call Input::consumeAction to keep the other from firing
// on the same press.
ActionBindings defaultActionBindings() {
    using K = Key;
    using B = ControllerButton;
    ActionBindings b;
    auto set = [&](InputAction a, std::vector<Key> keys, std::vector<ControllerButton> buttons) {
        b[static_cast<size_t>(a)] = {std::move(keys), std::move(buttons)};
    };
    set(InputAction::Jump, {K::Space}, {B::A});
    set(InputAction::Slide, {K::S}, {B::B});
    set(InputAction::Pause, {K::Escape}, {B::Start, B::Back});
    set(InputAction::Confirm, {K::Return, K::Space}, {B::A});
    set(InputAction::Back, {K::Escape, K::Backspace}, {B::B, B::Back});
    set(InputAction::Up, {K::Up}, {B::DpadUp});
    set(InputAction::Down, {K::Down}, {B::DpadDown});
    set(InputAction::Left, {K::Left}, {B::DpadLeft});
    set(InputAction::Right, {K::Right}, {B::DpadRight});
    return b;
}

ActionBindings readActionBindings(const Json& doc, const std::string& fileName) {
    ActionBindings bindings = defaultActionBindings();
    JsonPointer at;
    if (!doc.is_object()) fail(fileName, at, "expected {\"actions\": {\"jump\": {\"keys\": [...], \"buttons\": [...]}, ...}}");
    // Runs before "actions" is looked up, so a misspelled top-level key is an error rather than a
    // file that silently yields the defaults.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "actions") {
            at.push(it.key());
            fail(fileName, at, "unknown key \"" + it.key() + "\"; the file has only \"actions\"");
        }
    auto actions = doc.find("actions");
    // An empty object {} is valid and gives the defaults unchanged.
    if (actions == doc.end()) return bindings;
    at.push("actions");
    if (!actions->is_object()) fail(fileName, at, "expected an object of actions by name");
    for (auto it = actions->begin(); it != actions->end(); ++it) {
        at.push(it.key());
        std::optional<InputAction> action = inputActionFromName(it.key());
        if (!action) fail(fileName, at, "unknown action \"" + it.key() + "\"" + didYouMean(it.key(), actionNames()));
        const Json& entry = it.value();
        if (!entry.is_object()) fail(fileName, at, "expected {\"keys\": [...], \"buttons\": [...]}");
        // Refers to the default entry in place. For {"jump": {"keys": ["W"]}} the keys become just
        // W, while the buttons keep A.
        ActionBinding& binding = bindings[static_cast<size_t>(*action)];
        for (auto field = entry.begin(); field != entry.end(); ++field) {
            at.push(field.key());
            if (field.key() == "keys")
                readNames<Key>(field.value(), fileName, at, "key", keyNames(), keyFromName, binding.keys);
            else if (field.key() == "buttons")
                readNames<ControllerButton>(field.value(), fileName, at, "controller button", controllerButtonNames(),
                                            controllerButtonFromName, binding.buttons);
            else
                fail(fileName, at, "unknown key \"" + field.key() + "\"" + didYouMean(field.key(), {"keys", "buttons"}));
            at.pop();
        }
        at.pop();
    }
    return bindings;
}

}  // namespace leaprun
