/*
 * Turns input events into state the game can poll for one frame, and maps keys and controller
 * buttons to and from names by searching two tables. The order in a frame is beginFrame, then
 * apply for the events, either directly or through queue and applyQueued, then the queries. Held
 * flags carry over from frame to frame, while pressed, released and taken flags last until the
 * next beginFrame. Action queries go through bindings_ to the same flags that the raw key and
 * button queries read, and consumeAction hides a press from actionPressed alone.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <utility>

namespace leaprun {

namespace {
struct KeyNameEntry {
    Key key;
    std::string_view name;
};
// Serves both lookup directions and the list of valid names, so a key added to the enum needs a
// row here. Key::Unknown has no row: keyName gives "Unknown" for it, but keyFromName("Unknown")
// finds nothing, so that text can't be bound.
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Space, "Space"}, {Key::Return, "Return"}, {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"}, {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::Up, "Up"}, {Key::Down, "Down"},
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"}, {Key::Num3, "3"}, {Key::Num4, "4"},
    {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"}, {Key::Num9, "9"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
};

constexpr std::pair<ControllerButton, std::string_view> kButtonNames[] = {
    {ControllerButton::A, "A"}, {ControllerButton::B, "B"}, {ControllerButton::X, "X"}, {ControllerButton::Y, "Y"},
    {ControllerButton::Back, "Back"}, {ControllerButton::Guide, "Guide"}, {ControllerButton::Start, "Start"},
    {ControllerButton::LeftStick, "LeftStick"}, {ControllerButton::RightStick, "RightStick"},
    {ControllerButton::LeftShoulder, "LeftShoulder"}, {ControllerButton::RightShoulder, "RightShoulder"},
    {ControllerButton::DpadUp, "DpadUp"}, {ControllerButton::DpadDown, "DpadDown"},
    {ControllerButton::DpadLeft, "DpadLeft"}, {ControllerButton::DpadRight, "DpadRight"},
};
}  // namespace

std::string_view keyName(Key key) {
    for (const auto& e : kKeyNames)
        if (e.key == key) return e.name;
    return "Unknown";
}

// The match is exact and case sensitive: "Space" is found, "space" is not.
std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& e : kKeyNames)
        if (e.name == name) return e.key;
    return std::nullopt;
}

std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (const auto& e : kKeyNames) names.emplace_back(e.name);
    return names;
}

std::string_view controllerButtonName(ControllerButton button) {
    for (const auto& [b, name] : kButtonNames)
        if (b == button) return name;
    return "Unknown";
}

std::optional<ControllerButton> controllerButtonFromName(std::string_view name) {
    for (const auto& [b, n] : kButtonNames)
        if (n == name) return b;
    return std::nullopt;
}

std::vector<std::string> controllerButtonNames() {
    std::vector<std::string> names;
    for (const auto& e : kButtonNames) names.emplace_back(e.second);
    return names;
}

// Held state and the pointer position stay as they are, since they outlive a frame. Queued events
// also stay queued until applyQueued runs; clearing after applying would wipe the presses just
// recorded.
void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    keyTaken_.fill(false);
    buttonDown_.fill(false);
    buttonTaken_.fill(false);
    anyDown_ = false;
    pointerDownThisFrame_ = pointerUpThisFrame_ = false;
    frameEvents_.clear();
}

// Goes through apply, so queued events follow the same rules as direct ones. The queue is emptied
// afterwards so that no event is applied twice.
void Input::applyQueued() {
    for (const InputEvent& e : queued_) apply(e);
    queued_.clear();
}

void Input::apply(const InputEvent& e) {
    frameEvents_.push_back(e);
    switch (e.kind) {
        case InputEvent::Kind::KeyDown:
            // Only the change from released to held counts as a press, so repeated KeyDown events
            // for a held key set nothing new. A down and an up within one frame leave down_ and
            // up_ true and held_ false, so a quick tap is still seen.
            if (!held_[index(e.key)]) {
                down_[index(e.key)] = true;
                anyDown_ = true;
            }
            held_[index(e.key)] = true;
            break;
        case InputEvent::Kind::KeyUp:
            if (held_[index(e.key)]) up_[index(e.key)] = true;
            held_[index(e.key)] = false;
            break;
        case InputEvent::Kind::ButtonDown:
            // Count equals the size of the button arrays, so using it as an index would run past
            // their end. The event is still listed in frameEvents_.
            if (e.button == ControllerButton::Unknown || e.button == ControllerButton::Count) break;
            if (!buttonHeld_[index(e.button)]) {
                buttonDown_[index(e.button)] = true;
                anyDown_ = true;
            }
            buttonHeld_[index(e.button)] = true;
            break;
        case InputEvent::Kind::ButtonUp:
            if (e.button == ControllerButton::Unknown || e.button == ControllerButton::Count) break;
            buttonHeld_[index(e.button)] = false;
            break;
        case InputEvent::Kind::PointerDown: {
            // Clamping keeps the id inside the 16 slots of pointerHeldById_; an id of 20 uses slot
            // 15.
            size_t id = static_cast<size_t>(std::clamp(e.pointerId, 0, 15));
            // The count moves only when the slot changes, so a repeated down or a stray up can't
            // push pointersHeld_ out of step with the slots or below zero.
            if (!pointerHeldById_[id]) {
                pointerHeldById_[id] = true;
                ++pointersHeld_;
            }
            pointerDownThisFrame_ = anyDown_ = true;
            pointerPosition_ = e.position;
            break;
        }
        case InputEvent::Kind::PointerUp: {
            size_t id = static_cast<size_t>(std::clamp(e.pointerId, 0, 15));
            if (pointerHeldById_[id]) {
                pointerHeldById_[id] = false;
                --pointersHeld_;
            }
            pointerUpThisFrame_ = true;
            pointerPosition_ = e.position;
            break;
        }
        case InputEvent::Kind::PointerMove: pointerPosition_ = e.position; break;
        case InputEvent::Kind::Focus:
            // Releases made while another window has the focus may never arrive, which would leave
            // keys stuck as held.
            if (!e.focused) releaseAll();
            break;
    }
}

bool Input::anyKey() const {
    auto any = [](const auto& states) { return std::any_of(states.begin(), states.end(), [](bool b) { return b; }); };
    return pointersHeld_ > 0 || any(held_) || any(buttonHeld_);
}

// True when at least one bound input went down and that input is not taken. With Return and Space
// both bound to Confirm, taking Space still lets a press of Return through.
bool Input::actionPressed(InputAction a) const {
    const ActionBinding& b = bindings_[static_cast<size_t>(a)];
    for (Key k : b.keys)
        if (down_[index(k)] && !keyTaken_[index(k)]) return true;
    for (ControllerButton c : b.buttons)
        if (buttonDown_[index(c)] && !buttonTaken_[index(c)]) return true;
    return false;
}

bool Input::actionHeld(InputAction a) const {
    const ActionBinding& b = bindings_[static_cast<size_t>(a)];
    for (Key k : b.keys)
        if (held_[index(k)]) return true;
    for (ControllerButton c : b.buttons)
        if (buttonHeld_[index(c)]) return true;
    return false;
}

// Marks the inputs, not the action: after Back is consumed on an Escape press, Pause bound to
// Escape reports no press until the next beginFrame. Inputs that did not go down are left
// unmarked, and actionHeld is unaffected.
void Input::consumeAction(InputAction a) {
    const ActionBinding& b = bindings_[static_cast<size_t>(a)];
    for (Key k : b.keys)
        if (down_[index(k)]) keyTaken_[index(k)] = true;
    for (ControllerButton c : b.buttons)
        if (buttonDown_[index(c)]) buttonTaken_[index(c)] = true;
}

// Skips the taken flags on purpose, and lists an action once, in enum order, even if several of
// its inputs went down.
std::vector<InputAction> Input::actionsPressedThisFrame() const {
    std::vector<InputAction> out;
    for (size_t i = 0; i < kInputActionCount; ++i) {
        const ActionBinding& b = bindings_[i];
        const bool down = std::any_of(b.keys.begin(), b.keys.end(), [&](Key k) { return down_[index(k)]; }) ||
                          std::any_of(b.buttons.begin(), b.buttons.end(),
                                      [&](ControllerButton c) { return buttonDown_[index(c)]; });
        if (down) out.push_back(static_cast<InputAction>(i));
    }
    return out;
}

// Sets no up_ flags, so keys dropped here don't report getKeyUp, and a KeyUp arriving later finds
// the key already released. Presses already recorded this frame remain.
void Input::releaseAll() {
    held_.fill(false);
    buttonHeld_.fill(false);
    pointerHeldById_.fill(false);
    pointersHeld_ = 0;
}

}  // namespace leaprun
