#pragma once
// Input state of the current frame: keys and game controller buttons pressed this frame and held, any
// key, the pointer (mouse or a touch) down this frame and held, and the actions the game reads (jump,
// confirm, ...) through their bindings. The window or a script feeds events before each frame.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input_actions.h"
#include "platform/core/input_keys.h"
#include "platform/core/math.h"

namespace leaprun {

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, Focus, ButtonDown, ButtonUp };
    Kind kind = Kind::KeyDown;
    Key key = Key::Unknown;
    Vec2 position{};   // pixels, origin bottom left
    int pointerId = 0; // 0 for the mouse, touches from 1
    bool focused = true;
    ControllerButton button = ControllerButton::Unknown;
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
    bool getButtonDown(ControllerButton b) const { return buttonDown_[index(b)]; }
    bool getButton(ControllerButton b) const { return buttonHeld_[index(b)]; }
    // A key, controller button, mouse button or touch went down this frame.
    bool anyKeyDown() const { return anyDown_; }
    bool anyKey() const;  // a key, controller button, mouse button or touch is held
    bool pointerDown() const { return pointerDownThisFrame_; }
    bool pointerHeld() const { return pointersHeld_ > 0; }
    bool pointerUp() const { return pointerUpThisFrame_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    // Presses of this frame, for UI hit testing.
    const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }
    void releaseAll();

    // Actions: one of the action's keys or buttons went down this frame (and no one has taken that
    // press), or one is held.
    bool actionPressed(InputAction a) const;
    bool actionHeld(InputAction a) const;
    // Takes this frame's presses of the action's keys and buttons, so that actions sharing them (back
    // and pause share Escape, confirm and jump share A) do not also fire in this frame.
    void consumeAction(InputAction a);
    // The actions pressed this frame, before anything took them.
    std::vector<InputAction> actionsPressedThisFrame() const;
    const ActionBindings& bindings() const { return bindings_; }
    void setBindings(ActionBindings bindings) { bindings_ = std::move(bindings); }

private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    static size_t index(ControllerButton b) { return static_cast<size_t>(b); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kButtons = static_cast<size_t>(ControllerButton::Count);
    std::array<bool, kKeys> down_{}, held_{}, up_{}, keyTaken_{};
    std::array<bool, kButtons> buttonDown_{}, buttonHeld_{}, buttonTaken_{};
    ActionBindings bindings_ = defaultActionBindings();
    bool anyDown_ = false;
    int pointersHeld_ = 0;
    std::array<bool, 16> pointerHeldById_{};
    bool pointerDownThisFrame_ = false, pointerUpThisFrame_ = false;
    Vec2 pointerPosition_{};
    std::vector<InputEvent> queued_, frameEvents_;
};

}  // namespace leaprun
