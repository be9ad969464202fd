#pragma once
// What the game asks of the player's devices, by action instead of by key: each action answers to a
// list of keys and a list of game controller buttons. content/input.json holds the bindings; these
// defaults stand in for an action the file leaves out (and for worlds without a project).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/input_keys.h"

namespace leaprun {

enum class InputAction : uint8_t {
    Jump, Slide, Pause,
    Confirm, Back,      // press the focused button; close the panel holding the focus
    Up, Down, Left, Right,  // move the focus
    Count
};
constexpr size_t kInputActionCount = static_cast<size_t>(InputAction::Count);

// "jump", "slide", "pause", "confirm", "back", "up", "down", "left", "right".
std::string_view inputActionName(InputAction action);
std::optional<InputAction> inputActionFromName(std::string_view name);

struct ActionBinding {
    std::vector<Key> keys;
    std::vector<ControllerButton> buttons;
};
using ActionBindings = std::array<ActionBinding, kInputActionCount>;

// Today's controls: Space or A jumps, S or B slides, Escape, Start or Back pauses; Return, Space or A
// confirms; Escape, Backspace, B or Back goes back; the arrows or the pad move the focus.
ActionBindings defaultActionBindings();

// Reads a bindings file:
//   {"actions": {"jump": {"keys": ["Space"], "buttons": ["A"]}, ...}}
// A list given replaces that list of the action's defaults; what is left out keeps its default.
// Throws ContentError naming the file, the place and the nearest valid name.
ActionBindings readActionBindings(const nlohmann::json& doc, const std::string& fileName);

}  // namespace leaprun
