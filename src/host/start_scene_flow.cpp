#include "host/start_scene_flow.h"

#include <algorithm>
#include <cmath>

#include "host/ad_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(StartSceneFlow);

void StartSceneFlow::onStart() {
    if (world().sceneIndex(nextScene) < 0) {
        Log::error(str(gameObject()->path(), ": no scene \"", nextScene, "\" to go on to; staying here"));
        return;
    }
    startRoutine(goOn());
}

bool StartSceneFlow::logoShown() {
    const ADManager* ad = ADManager::instance();
    const GameObject* logo = ad ? ad->logoimg.get() : nullptr;
    return logo && logo->activeInHierarchy();
}

Task StartSceneFlow::goOn() {
    // The manager's start-up runs in the first frame, beside this one's; by the next it has shown the
    // logo or decided against it (a failed ad-type query leaves the logo as the scene has it).
    co_await nextFrame();
    const double deadline = time().realTime + (std::isfinite(longestWait) ? std::max(0.0f, longestWait) : 0.0f);
    // A start popup pauses the game while it is open (time scale 0): the scene waits for it too.
    co_await until([this, deadline] {
        return (!logoShown() && world().timeScale() != 0) || time().realTime >= deadline;
    });
    Log::info(str("start scene: going on to ", nextScene));
    world().loadScene(nextScene);
}

}  // namespace leaprun
