#pragma once
// Motion of a widget and everything under it, as drawn (layout and presses keep to the rectangles):
//   Press  a button on the same object squeezes to `amount` (0.94) while pressed and springs back, each
//          way in `duration` (0.08 s);
//   Show   fades in from nothing and rises `amount` units (40) into place in `duration` (0.2 s) each time
//          the object is shown, after `delay`;
//   Pop    grows from a third of its size past full size to `amount` (1.2) and settles, in `duration`
//          (0.3 s): when shown (after `delay`, so stars can pop one after another) and whenever its
//          picture, tint or text changes;
//   Pulse  swells to `amount` (1.15) and back in `duration` (0.2 s) whenever its text, picture or tint
//          changes (a counter that counts).
// Zero for duration or amount means the kind's own value. On real time by default, so the menus move
// while the world is paused at time scale 0.
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/world.h"

namespace leaprun {

enum class UiMotionKind { Press, Show, Pop, Pulse };

class UiMotion final : public Component {
public:
    UiMotionKind kind = UiMotionKind::Press;
    float duration = 0;    // seconds
    float amount = 0;      // a scale (press, pop, pulse) or a rise in canvas units (show)
    float delay = 0;       // seconds after showing before a show or pop starts
    bool realTime = true;  // false: on game time, stopping with the time scale

    template <class V>
    void visit(V& v) {
        v("kind", kind);
        v("duration", duration);
        v("amount", amount);
        v("delay", delay);
        v("realTime", realTime);
        v.runtime("scale", pose_.scale);
        v.runtime("alpha", pose_.alpha);
    }

    // What the drawing applies to the widget's subtree: scaled about its pivot, moved (canvas units,
    // y up) and faded.
    struct Pose {
        float scale = 1;
        Vec2 offset{0, 0};
        float alpha = 1;
    };
    const Pose& pose() const { return pose_; }

    float kindDuration() const;
    float kindAmount() const;

    void onEnable() override;
    void onLateUpdate() override;

private:
    // What a change is seen by: the text, picture and tint of the widget on this object.
    struct Watched {
        std::string text;
        const void* picture = nullptr;
        Color color;
        bool operator==(const Watched&) const = default;
    };
    double now() const;
    Watched watched() const;
    void update(double t);

    Pose pose_;
    double startedAt_ = -1e9;                  // the current show, pop or pulse
    double pressedAt_ = -1e9, releasedAt_ = -1e9;  // releasedAt_ is infinite while held
    float pressFrom_ = 1;                      // the scale when the last press began
    uint64_t presses_ = 0;                     // the button's press count when last looked at
    Watched seen_;
};

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::UiMotionKind, {"Press", leaprun::UiMotionKind::Press}, {"Show", leaprun::UiMotionKind::Show},
                   {"Pop", leaprun::UiMotionKind::Pop}, {"Pulse", leaprun::UiMotionKind::Pulse});
