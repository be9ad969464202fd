/*
 * Renames the children on creation, before MainMenu_Level reads its object's name in onStart: the
 * third becomes "3".
 */
#include "frontend/level_manager_ui.h"

#include <string>

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(LevelManagerUI);

void LevelManagerUI::onCreate() {
    int n = 0;
    for (GameObject* child : gameObject()->children()) child->setName(std::to_string(++n));
}

}  // namespace leaprun
