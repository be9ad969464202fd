#pragma once
// The whole level seen from the side at a small scale, for designers: level geometry by layer (ground,
// ceilings, walls, platforms), hazards (deadzones, enemies, lasers), pickups (coins, hearts, stars, the
// jetpack, checkpoints, the finish) and the character's path, one point a physics step. Drawn into a
// picture in memory by our own rasteriser: no window or GL is needed.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/image.h"

namespace leaprun {

class LevelMap {
public:
    enum class Kind { Ground, Ceiling, Wall, Platform, Solid, Deadzone, Enemy, Laser, Coin, Heart, Star, Jetpack,
                      Checkpoint, Finish };

    struct Shape {
        Kind kind = Kind::Solid;
        std::vector<Vec2> outline;  // convex, in world x and y
    };

    // Takes what is drawn from the level as it stands now (once the scene has started).
    void captureLevel(const World& world);

    // Follows the object tagged "Player" in every physics step of `world` from now on.
    void recordPath(World& world);
    void addPathPoint(Vec2 p) { path_.push_back(p); }

    const std::vector<Shape>& shapes() const { return shapes_; }
    const std::vector<Vec2>& path() const { return path_; }

    // At most kMaxPixelsPerUnit, less for a level too long to fit kMaxSide pixels.
    static constexpr float kMaxPixelsPerUnit = 8;
    static constexpr int kMaxSide = 4096;
    static constexpr float kMargin = 2;  // units of sky around what is drawn

    Image draw() const;

private:
    std::vector<Shape> shapes_;
    std::vector<Vec2> path_;
};

}  // namespace leaprun
