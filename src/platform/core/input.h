#pragma once
// Input state of the current frame: keys pressed this frame and held, any key, the pointer (mouse or a
// touch) down this frame and held. The window or a script feeds events before each frame.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace leaprun {

enum class Key : uint8_t {
    Unknown, Space, Return, Escape, Backspace, Tab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, Focus };
    Kind kind = Kind::KeyDown;
    Key key = Key::Unknown;
    Vec2 position{};   // pixels, origin bottom left
    int pointerId = 0; // 0 for the mouse, touches from 1
    bool focused = true;
};

class Input {
public:
    // Called at the start of a frame: "this frame" states reset, then queued events apply in order.
    void beginFrame();
    void apply(const InputEvent& e);
    void queue(const InputEvent& e) { queued_.push_back(e); }
    void applyQueued();

    bool getKeyDown(Key k) const { return down_[index(k)]; }
    bool getKey(Key k) const { return held_[index(k)]; }
    bool getKeyUp(Key k) const { return up_[index(k)]; }
    bool anyKeyDown() const { return anyDown_; }  // a key, mouse button or touch went down this frame
    bool anyKey() const;                         // a key, mouse button or touch is held
    bool pointerDown() const { return pointerDownThisFrame_; }
    bool pointerHeld() const { return pointersHeld_ > 0; }
    bool pointerUp() const { return pointerUpThisFrame_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    // Presses of this frame, for UI hit testing.
    const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }
    void releaseAll();

private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> down_{}, held_{}, up_{};
    bool anyDown_ = false;
    int pointersHeld_ = 0;
    std::array<bool, 16> pointerHeldById_{};
    bool pointerDownThisFrame_ = false, pointerUpThisFrame_ = false;
    Vec2 pointerPosition_{};
    std::vector<InputEvent> queued_, frameEvents_;
};

}  // namespace leaprun
