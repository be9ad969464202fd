/*
 * Looks a name up in the scene list before loading it, so that a name the list lacks ends in the
 * home scene or in a false result.
 */
#include "level/scene_loading.h"

#include "level/global_value.h"
#include "platform/core/log.h"

namespace leaprun {

std::string levelSceneName(int level) { return "Level " + std::to_string(level); }

bool sceneExists(const World& world, const std::string& name) { return world.sceneIndex(name) >= 0; }

bool loadLevelFlowScene(World& world, const std::string& name, const char* who) {
    if (sceneExists(world, name)) {
        world.loadScene(name, true);
        return true;
    }
    // A missing home scene cannot stand in for itself, so a request for it ends here, and
    // levelPlaying keeps its value.
    if (name == kHomeScene || !sceneExists(world, kHomeScene)) {
        Log::error(str(who, ": no scene \"", name, "\" in the scene list",
                       name == kHomeScene ? "" : " and no \"HomeScene\" either", "; staying in ",
                       world.activeSceneName()));
        return false;
    }
    Log::error(str(who, ": no scene \"", name, "\" in the scene list; loading \"HomeScene\" instead"));
    GlobalValue::levelPlaying = -1;
    world.loadScene(kHomeScene, true);
    return true;
}

}  // namespace leaprun
