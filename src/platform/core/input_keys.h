#pragma once
// The keys and game controller buttons the engine knows, by the names that input scripts and the
// action bindings file write.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leaprun {

enum class Key : uint8_t {
    Unknown, Space, Return, Escape, Backspace, Tab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class ControllerButton : uint8_t {
    Unknown, A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
std::vector<std::string> keyNames();

// "A", "Start", "DpadLeft", ...
std::string_view controllerButtonName(ControllerButton button);
std::optional<ControllerButton> controllerButtonFromName(std::string_view name);
std::vector<std::string> controllerButtonNames();

}  // namespace leaprun
