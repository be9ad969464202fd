#pragma once
// Pieces of the level texts the benchmarks generate: what every such level opens with, so a benchmark
// writes only the objects it measures.
#include <string>

namespace leaprun::bench {

// A number as scene text.
inline std::string number(float v) { return std::to_string(v); }

// The opening of a level's object list: the level flow, a camera, sky and sun, and the default
// character at (x, y); the caller appends its objects, each after a comma, and closes with "\n] }".
inline std::string levelOpening(float playerX, float playerY) {
    return R"({ "objects": [
      {"template": "templates/level/game_manager.json", "name": "GameManager"},
      {"template": "templates/level/sound_manager.json", "name": "SoundManager"},
      {"name": "Sun", "rotation": [60.3, -37.9, 0], "components": [{"type": "SceneLight", "shadows": false}]},
      {"name": "Sky", "components": [{"type": "SkyBackdrop", "zenith": "#4f8fdc", "horizon": "#d6ebff"}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [1, 2.7735, -10],
       "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"template": "templates/characters/runner.json", "name": "Player", "position": [)" +
           number(playerX) + ", " + number(playerY) + ", 0]}";
}

}  // namespace leaprun::bench
