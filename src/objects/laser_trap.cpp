/*
 * Moves a beam's two ends along local x and switches its warning, line and volume. The phase
 * methods set flags and visibility, while onPhysicsStep turns the movement flags into positions,
 * so motion and firing run independently of each other.
 */
#include "objects/laser_trap.h"

#include <algorithm>

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(LaserTrap);

namespace {
constexpr float kMoveInFrom = 10;      // local x of the ends when the sequence starts
constexpr float kMoveInDelay = 0.1f;   // s before the ends start closing in

// t is clamped, so a large speed or a long step lands on b and never overshoots.
float lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}
}  // namespace

void LaserTrap::messages(MessageTable<LaserTrap>& m) {
    m("MoveIn", &LaserTrap::MoveIn);
    m("Work", &LaserTrap::Work);
    m("Warning", &LaserTrap::Warning);
    m("DoLightning", &LaserTrap::DoLightning);
    m("StopLightning", &LaserTrap::StopLightning);
    m("MoveOut", &LaserTrap::MoveOut);
}

void LaserTrap::onStart() {
    // Must be set before setVolume, which does nothing without it.
    boxCol = getComponent<BoxCollider>();
    setVolume(false);
    showWarning(false);
    if (!lineRenderer) lineRenderer = getComponent<BeamRenderer>();
    showLine(false);
}

void LaserTrap::MoveIn() {
    // With the default offsetPlayer of 5 this is also the rest position, 2 * 5 = 10.
    pos1 = -kMoveInFrom;
    pos2 = kMoveInFrom;
    placeEnds();
    invoke("Work", kMoveInDelay);
}

void LaserTrap::Work() {
    isMoveIn = true;
    setVolume(false);
}

void LaserTrap::Warning() { showWarning(true); }

void LaserTrap::DoLightning(float /*delay*/) {
    showWarning(false);
    showLine(true);
    setVolume(true);
    isWorking = true;
}

void LaserTrap::StopLightning() {
    showLine(false);
    setVolume(false);
    isWorking = false;
}

void LaserTrap::MoveOut() {
    // onPhysicsStep tests isMoveIn first, so it must be cleared here or the ends would never
    // spread out.
    isMoveIn = false;
    isMoveOut = true;
    StopLightning();
}

void LaserTrap::StandDown() {
    showWarning(false);
    StopLightning();
}

void LaserTrap::onPhysicsStep() {
    const float s = time().deltaTime;
    if (isWorking) showLine(true);
    if (isMoveIn) {
        // Covers a share of the remaining gap each step, so the ends slow down as they approach:
        // at speed 1, a 0.02 s step and offsetPlayer 5, pos2 goes from 10 to 9.9.
        pos1 = lerp01(pos1, -offsetPlayer, speedMoveIn * s);
        pos2 = lerp01(pos2, offsetPlayer, speedMoveIn * s);
    } else if (isMoveOut) {
        pos1 = lerp01(pos1, -2.5f * offsetPlayer, speedMoveOut * s);
        pos2 = lerp01(pos2, 2.5f * offsetPlayer, speedMoveOut * s);
    } else {
        pos1 = -2 * offsetPlayer;
        pos2 = 2 * offsetPlayer;
    }
    placeEnds();
    // Runs after placeEnds, so the line takes the end positions of this step and not the previous
    // one.
    if (BeamRenderer* line = lineRenderer.get()) {
        if (GameObject* p1 = point1.get()) line->setPoint(0, p1->position());
        if (GameObject* p2 = point2.get()) line->setPoint(1, p2->position());
    }
}

void LaserTrap::placeEnds() {
    if (GameObject* p1 = point1.get()) p1->setLocalPosition({pos1, 0, 0});
    if (GameObject* p2 = point2.get()) p2->setLocalPosition({pos2, 0, 0});
}

void LaserTrap::showWarning(bool shown) {
    show(warningFX1, shown);
    show(warningFX2, shown);
}

void LaserTrap::showLine(bool shown) {
    if (BeamRenderer* line = lineRenderer.get()) line->visible = shown;
}

void LaserTrap::setVolume(bool on) {
    if (BoxCollider* box = boxCol.get()) box->setEnabled(on);
}

}  // namespace leaprun
