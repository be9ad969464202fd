#pragma once
// The scene loads of the level flow (next level, home, an expired continue offer). A name that is not in
// the scene list, such as the level after the last one, is an error named in the log, and the player
// goes home instead, or stays where they are when the home scene is the missing one: never left waiting
// under a loading cover for a scene that cannot come.
#include <string>

#include "platform/core/world.h"

namespace leaprun {

inline constexpr const char* kHomeScene = "HomeScene";

// "Level " followed by the number, as the level buttons name level scenes.
std::string levelSceneName(int level);
bool sceneExists(const World& world, const std::string& name);

// Loads `name` in the background, or the home scene in its place (with `levelPlaying` −1) when the list
// lacks it. False when nothing is loading: both were missing. `who` starts the log line.
bool loadLevelFlowScene(World& world, const std::string& name, const char* who);

}  // namespace leaprun
