/*
 * Parks the targets, inactive, under this object at creation, and takes the spare copy only later,
 * at start, so the copy holds its own hidden set. Entry by the player shows the targets once; a
 * rebirth activates the spare and destroys this object.
 */
#include "objects/object_active_trigger_helper.h"

#include "objects/rebirth_copy.h"
#include "platform/core/component_type.h"
#include "platform/physics/collider.h"

namespace leaprun {

LEAPRUN_COMPONENT(ObjectActiveTriggerHelper);

void ObjectActiveTriggerHelper::messages(MessageTable<ObjectActiveTriggerHelper>& m) {
    m("OnPlayerReborn", &ObjectActiveTriggerHelper::OnPlayerReborn);
}

void ObjectActiveTriggerHelper::onCreate() {
    // As children the targets travel with every copy of this object.
    for (Ref<GameObject>& ref : target) {
        GameObject* t = ref.get();
        if (!t) continue;
        t->setActive(false);
        t->setParent(gameObject());
    }
}

// Relies on onCreate having hidden and attached the targets. The copy gets no rotation, whatever
// this object's own is.
void ObjectActiveTriggerHelper::onStart() { cloneObj = makeRebirthCopy(*gameObject(), Quat::identity()); }

void ObjectActiveTriggerHelper::onEnable() {
    reborn_ = GameManager::playerRebornEvent.add(this, &ObjectActiveTriggerHelper::OnPlayerReborn);
}

void ObjectActiveTriggerHelper::onDisable() { GameManager::playerRebornEvent.reset(reborn_); }

void ObjectActiveTriggerHelper::onTriggerEnter(Collider& other) {
    // isWorked is not cleared here: only the replacing copy can show its targets again.
    if (isWorked || other.gameObject() != playerObject()) return;
    isWorked = true;
    for (Ref<GameObject>& ref : target)
        if (GameObject* t = ref.get()) t->setActive(true);
}

void ObjectActiveTriggerHelper::OnPlayerReborn() { replaceByCopy(*gameObject(), cloneObj); }

}  // namespace leaprun
