/*
 * Filters trigger entries down to objects carrying a PlayerController and turns each into Stop or
 * Working on the referenced controller.
 */
#include "objects/laser_controller_trigger.h"

#include "platform/core/component_type.h"
#include "platform/physics/collider.h"
#include "player/player_controller.h"

namespace leaprun {

LEAPRUN_COMPONENT(LaserControllerTrigger);

void LaserControllerTrigger::onTriggerEnter(Collider& other) {
    GameObject* object = other.gameObject();
    // PlayerController is looked up on the collider's own object.
    if (!object || !object->getComponent<PlayerController>()) return;
    LaserController* controller = LaserContrl.get();
    if (!controller) return;  // already removed
    if (type == Type::End) controller->Stop();
    else controller->Working();
}

}  // namespace leaprun
