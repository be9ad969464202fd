#pragma once
// One laser beam of a laser sequence: a line along its object's x axis between two end points, two
// warning effects and a box volume that is on only while the beam fires (the player's contact
// handling does the killing, so the volume's object carries what kills: the "Deadzone" tag). Its
// controller calls the steps; in physics steps the ends rest, close in or spread out and the line
// follows them.
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/look/beam_renderer.h"

namespace leaprun {

class LaserTrap final : public Behaviour {
public:
    Ref<GameObject> point1;          ///< left end, at local (pos1, 0, 0)
    Ref<GameObject> point2;          ///< right end, at local (pos2, 0, 0)
    float speedMoveIn = 1;           ///< share of the remaining distance the ends close per second
    float speedMoveOut = 1;          ///< the same while spreading out after the sequence
    float offsetPlayer = 5;          ///< half-span of the closed beam; ends rest at twice, leave at 2.5 times it
    Ref<GameObject> warningFX1;      ///< shown during the warning
    Ref<GameObject> warningFX2;
    float pos1 = 0;                  ///< runtime: local x of point1
    float pos2 = 0;                  ///< runtime: local x of point2
    bool isMoveIn = false;
    bool isMoveOut = false;
    Ref<BeamRenderer> lineRenderer;  ///< empty: the beam line on this object
    Ref<BoxCollider> boxCol;         ///< runtime: this object's box volume
    bool isWorking = false;          ///< runtime: firing

    template <class V>
    void visit(V& v) {
        v("point1", point1);
        v("point2", point2);
        v("speedMoveIn", speedMoveIn);
        v("speedMoveOut", speedMoveOut);
        v("offsetPlayer", offsetPlayer);
        v("warningFX1", warningFX1);
        v("warningFX2", warningFX2);
        v.runtime("pos1", pos1);
        v.runtime("pos2", pos2);
        v.runtime("isMoveIn", isMoveIn);
        v.runtime("isMoveOut", isMoveOut);
        v("lineRenderer", lineRenderer);
        v.runtime("boxCol", boxCol);
        v.runtime("isWorking", isWorking);
    }
    static void messages(MessageTable<LaserTrap>& m);

    void MoveIn();
    void Work();
    void Warning();
    // The length of the firing is the controller's business; `delay` is not used here.
    void DoLightning(float delay);
    void StopLightning();
    void MoveOut();
    // The sequence was cut short: no warning, no beam, no volume (the ends go on as they were).
    void StandDown();

    void onStart() override;
    void onPhysicsStep() override;

private:
    void showWarning(bool shown);
    void showLine(bool shown);
    void setVolume(bool on);
    void placeEnds();
};

}  // namespace leaprun
