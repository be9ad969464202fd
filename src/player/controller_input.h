#pragma once
// The in-level on-screen controls: the jump and slide buttons call Jump and SlideOn here when pressed
// (bindings in the level's interface layout); the tutorial can hide them or make them inert.
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"

namespace leaprun {

class Animator;

class ControllerInput final : public Behaviour {
public:
    static inline Ref<ControllerInput> Instance;  // the controls of the current scene

    Ref<Animator> btnJump;   ///< hint of the jump button: its animator, with the hint's image on the same object
    Ref<Animator> btnSlide;  ///< hint animation of the slide button
    bool allowJump = true;   ///< presses of the jump button have an effect
    bool allowSlide = true;

    template <class V>
    void visit(V& v) {
        v("btnJump", btnJump);
        v("btnSlide", btnSlide);
        v("allowJump", allowJump);
        v("allowSlide", allowSlide);
    }
    static void messages(MessageTable<ControllerInput>& m);

    void onCreate() override;

    // active: the hint shows and pulses (false makes the hint invisible); allowWork: presses act.
    void SetJumpButton(bool active, bool allowWork);
    void SetSlideButton(bool active, bool allowWork);
    void Jump();
    void SlideOn();

private:
    float jumpAlpha_ = 1;   // the buttons' own opacity, given back when a hidden hint is shown again
    float slideAlpha_ = 1;
};

}  // namespace leaprun
