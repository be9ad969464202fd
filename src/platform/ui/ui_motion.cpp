/*
 * Turns elapsed time into a widget's pose: onEnable and onLateUpdate keep the timestamps, and
 * update rebuilds the whole pose from them. Press follows the press count and held state of the
 * button on the same object. Pop and Pulse restart when the watched text, picture or tint differs
 * from the last look, and Show and Pop also start on enable.
 */
#include "platform/ui/ui_motion.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiMotion);

namespace {

// Far enough back that a motion of ordinary length counted from it has ended, leaving the pose at
// rest.
constexpr double kLongAgo = -1e9;

float easeOut(float p) {
    const float q = 1 - clamp01(p);
    return 1 - q * q * q;
}

float easeInOut(float p) {
    p = clamp01(p);
    return p * p * (3 - 2 * p);
}

}  // namespace

float UiMotion::kindDuration() const {
    // Zero, negative and non-finite values fall back to the kind's own, so update never divides by
    // zero.
    if (duration > 0 && std::isfinite(duration)) return duration;
    switch (kind) {
    case UiMotionKind::Press: return 0.08f;
    case UiMotionKind::Show: return 0.2f;
    case UiMotionKind::Pop: return 0.3f;
    case UiMotionKind::Pulse: return 0.2f;
    }
    return 0.2f;
}

float UiMotion::kindAmount() const {
    if (amount > 0 && std::isfinite(amount)) return amount;
    switch (kind) {
    case UiMotionKind::Press: return 0.94f;
    case UiMotionKind::Show: return 40;
    case UiMotionKind::Pop: return 1.2f;
    case UiMotionKind::Pulse: return 1.15f;
    }
    return 1;
}

double UiMotion::now() const { return time().now(timeModeFor(realTime)); }

UiMotion::Watched UiMotion::watched() const {
    Watched w;
    if (const UiText* text = getComponent<UiText>()) w.text = text->text;
    if (const UiImage* image = getComponent<UiImage>()) {
        // The image's own picture, not shownPicture(), so a button swapping its state pictures is
        // not a change.
        w.picture = image->picture.get();
        w.color = image->color;
    }
    return w;
}

void UiMotion::onEnable() {
    const double t = now();
    // What changed while the object was off becomes the baseline and does not set off a pulse.
    seen_ = watched();
    pressedAt_ = releasedAt_ = kLongAgo;
    pressFrom_ = 1;
    if (const UiButton* b = getComponent<UiButton>()) presses_ = b->pressCount();
    startedAt_ = (kind == UiMotionKind::Show || kind == UiMotionKind::Pop) ? t + std::max(0.0f, delay) : kLongAgo;
    // Posed at once: a panel shown in the middle of a frame must not be drawn whole before it fades in.
    update(t);
}

void UiMotion::onLateUpdate() {
    const double t = now();
    if (kind == UiMotionKind::Press) {
        if (const UiButton* b = getComponent<UiButton>()) {
            const bool held = b->isPressed();
            if (b->pressCount() != presses_) {
                presses_ = b->pressCount();
                // Starting from the scale last posed keeps a press during the spring back from
                // jumping to full size.
                pressFrom_ = pose_.scale;
                pressedAt_ = t;
                // Pressed and let go between two looks (a quick tap): still squeezed and released.
                releasedAt_ = held ? std::numeric_limits<double>::infinity() : t + kindDuration();
            } else if (!held && std::isinf(releasedAt_)) {
                releasedAt_ = t;
            }
        }
    } else if (kind == UiMotionKind::Pop || kind == UiMotionKind::Pulse) {
        if (Watched w = watched(); !(w == seen_)) {
            seen_ = std::move(w);
            // A change starts the motion at once, without the delay.
            startedAt_ = t;
        }
    }
    update(t);
}

void UiMotion::update(double t) {
    const float d = kindDuration(), a = kindAmount();
    const float p = float((t - startedAt_) / d);
    pose_ = {};
    switch (kind) {
    case UiMotionKind::Press: {
        auto squeeze = [&](double at) { return lerp(pressFrom_, a, easeInOut(float((at - pressedAt_) / d))); };
        if (t < releasedAt_) {
            pose_.scale = squeeze(t);
        } else {
            // Springs back from wherever the squeeze had got to: let go 0.04 s into a 0.08 s press
            // from 1 to 0.94, it starts at 0.97.
            pose_.scale = lerp(squeeze(releasedAt_), 1.0f, easeInOut(float((t - releasedAt_) / d)));
        }
        break;
    }
    case UiMotionKind::Show:
        pose_.alpha = p < 0 ? 0 : easeOut(p);
        // Rise and fade share one curve: halfway through, alpha is 0.875 and a rise of 40 has 5
        // units left.
        pose_.offset.y = -a * (1 - pose_.alpha);
        break;
    case UiMotionKind::Pop:
        // Out past full size in the first 60 %, back to it in the rest: a short overshoot.
        if (p < 0) pose_.alpha = 0, pose_.scale = 1.0f / 3;
        else if (p < 0.6f) pose_.scale = lerp(1.0f / 3, a, easeOut(p / 0.6f)), pose_.alpha = clamp01(p * 4);
        else pose_.scale = lerp(a, 1.0f, easeInOut((p - 0.6f) / 0.4f));
        break;
    case UiMotionKind::Pulse:
        if (p >= 0 && p < 1) pose_.scale = 1 + (a - 1) * std::sin(std::numbers::pi_v<float> * p);
        break;
    }
}

}  // namespace leaprun
