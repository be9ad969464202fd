#include "player/camera_follow.h"

#include <algorithm>

#include "level/game_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/static_fields.h"
#include "player/player_controller.h"

namespace leaprun {

void CameraFollow::onCreate() { Instance = this; }

void CameraFollow::onStart() {
    Camera* cam = Camera::main(world());
    if (!cam) return;
    float y = position().y;
    float depth = -cam->gameObject()->position().z;  // the play plane z = 0
    Vec2 screen = cam->screenSize();
    float top = cam->screenToWorldPoint({screen.x, screen.y, depth}).y;
    float bottom = cam->screenToWorldPoint({0, 0, depth}).y;
    // The camera heights at which the view's top edge shows limitCameraUp and its bottom edge
    // limitCameraBelow; derived once, for the projection as it is now.
    limitUp = limitCameraUp - (top - y);
    limitBelow = limitCameraBelow + (y - bottom);
}

void CameraFollow::onLateUpdate() {
    offset = {offsetPlayer.x, offsetPlayer.y, position().z};
    GameManager* gm = GameManager::Instance.get();
    PlayerController* player = gm ? gm->Player() : nullptr;
    if (!player) return;
    Vec3 p = player->position();
    float y = p.y + offset.y;
    if (y < limitBelow) y = limitBelow;
    else if (y > limitUp) y = limitUp;
    Vec3 target{p.x + offset.x, y, p.z + offset.z};
    float t = std::clamp(time().deltaTime * 10.0f, 0.0f, 1.0f);
    Vec3 current = position();
    setPosition(current + (target - current) * t);
}

LEAPRUN_COMPONENT(CameraFollow);
LEAPRUN_STATIC_RESET(CameraFollow, Instance);

}  // namespace leaprun
