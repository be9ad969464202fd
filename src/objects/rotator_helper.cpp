/*
 * Adds a small turn each frame, scaled by the elapsed time.
 */
#include "objects/rotator_helper.h"

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(RotatorHelper);

void RotatorHelper::onUpdate() {
    if (rotateVector.length() <= 0) return;  // no axis to turn about
    GameObject* o = gameObject();
    // Multiplying on the right makes the axis the object's own; 100 degrees/s over 0.02 s turns it
    // 2 degrees.
    o->setRotation(o->rotation() * Quat::axisAngle(rotateVector, rotateSpeed * time().deltaTime));
}

}  // namespace leaprun
