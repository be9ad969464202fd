/*
 * Flattens a level into coloured outlines in world x and y and paints them into an image with the
 * player's path. captureLevel() sorts objects into kinds by component, tag and layer and fills
 * shapes_, while recordPath() gives the world a system that adds to path_ in each physics step.
 * draw() fits the picture to the shapes alone, paints them in their stored order and puts the path
 * on top. Outlines are convex and counter-clockwise, which the fill test relies on. The recording
 * system refers back to the map, so the map must live as long as that world is stepped.
 */
#include "app/level_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/layers.h"
#include "platform/physics/collider.h"

namespace leaprun {

namespace {

// Takes 0xRRGGBB and scales each byte to 0..1: the 0xee of the sky colour becomes 238 / 255, about
// 0.93.
constexpr Color rgb(uint32_t hex, float alpha = 1) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

constexpr Color kSky = rgb(0xeef3f8);
constexpr Color kPathColor = rgb(0x1d1d1d);

// Deadzones, checkpoints and the finish are see-through, so the geometry painted before them still
// shows.
Color colorOf(LevelMap::Kind kind) {
    using K = LevelMap::Kind;
    switch (kind) {
        case K::Ground: return rgb(0x5b8c3a);
        case K::Ceiling: return rgb(0x2f6f9f);
        case K::Wall: return rgb(0x7d7168);
        case K::Platform: return rgb(0xc08a3e);
        case K::Solid: return rgb(0xa0a0a0);
        case K::Deadzone: return rgb(0xe03030, 0.45f);
        case K::Enemy: return rgb(0xb0206a);
        case K::Laser: return rgb(0xff2a2a);
        case K::Coin: return rgb(0xf2c21b);
        case K::Heart: return rgb(0xe8507e);
        case K::Star: return rgb(0xff8c00);
        case K::Jetpack: return rgb(0x7c45c4);
        case K::Checkpoint: return rgb(0x1ea0e6, 0.55f);
        case K::Finish: return rgb(0x111111, 0.6f);
    }
    return rgb(0xa0a0a0);
}

// True when any component's type has one of these exact names.
bool hasComponentType(const GameObject& o, std::initializer_list<std::string_view> names) {
    for (const auto& c : o.components())
        for (std::string_view n : names)
            if (c->type().name == n) return true;
    return false;
}

// Positive when going from `o` by `a` to `b` turns left, with y up: (0,0), (1,0), (0,1) gives 1.
// Zero means the three lie in line. The products are taken in double to keep precision far from
// the origin of the turn.
double cross(Vec2 o, Vec2 a, Vec2 b) {
    return static_cast<double>(a.x - o.x) * (b.y - o.y) - static_cast<double>(a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise, without repeated or collinear points.
std::vector<Vec2> convexHull(std::vector<Vec2> points) {
    // Sorted by x, then y, the points are walked once to the right for the lower edge and once
    // back for the upper. With fewer than three there is no area, and the points come back merely
    // sorted.
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<Vec2> hull(2 * points.size());
    size_t k = 0;
    // A point is dropped when the turn at it is not strictly to the left, which also removes
    // repeated points and points in line.
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // `lower` stops the way back from removing points of the finished lower edge. For a unit
    // square the first walk leaves (0,0), (1,0), (1,1), and this one adds (0,1) and (0,0).
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The walk ends on the point it started from, so the last entry is a repeat. Points all in one
    // line come out as two, which captureLevel() leaves out as no shape.
    hull.resize(k - 1);
    return hull;
}

// The collider's shape seen from the side: the hull of its local bounding box's corners in the world.
std::vector<Vec2> sideOutline(const Collider& collider) {
    const ShapeDesc shape = collider.shapeDesc();
    Vec3 half;
    switch (shape.kind) {
        case ShapeKind::Box: half = shape.size * 0.5f; break;
        case ShapeKind::Sphere: half = {shape.radius, shape.radius, shape.radius}; break;
        case ShapeKind::Capsule: {
            half = {shape.radius, shape.radius, shape.radius};
            // The height includes the round ends and cannot fall below the ball: height 2 with
            // radius 0.5 reaches 1 from the centre, height 0.5 with the same radius reaches 0.5.
            float along = std::max(shape.height * 0.5f, shape.radius);
            (shape.axis == 0 ? half.x : shape.axis == 1 ? half.y : half.z) = along;
            break;
        }
        // A mesh gives no outline, so it adds no geometry, and a marker with only mesh colliders
        // falls back to the object's position.
        case ShapeKind::Mesh: return {};
    }
    const Mat4 toWorld = collider.gameObject()->localToWorldMatrix();
    std::vector<Vec2> corners;
    // The three low bits of `i` choose the signs of x, y and z: 5 is +x, -y, +z. The corners are
    // moved to the world before z is dropped, so a turned box keeps its true side view.
    for (int i = 0; i < 8; ++i) {
        Vec3 local = shape.center + Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        Vec3 p = toWorld.transformPoint(local);
        corners.push_back({p.x, p.y});
    }
    return convexHull(std::move(corners));
}

// The corners here and in diamond() run counter-clockwise, as fillConvex() needs.
std::vector<Vec2> square(Vec2 c, float half) {
    return {{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}};
}

std::vector<Vec2> diamond(Vec2 c, float half) {
    return {{c.x, c.y - half}, {c.x + half, c.y}, {c.x, c.y + half}, {c.x - half, c.y}};
}

// Starts inside out, so the first point sets all four sides. A box of one point has no size but is
// not empty.
struct Box2 {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void add(Vec2 p) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    bool empty() const { return !(minX <= maxX); }
};

Box2 boundsOf(const std::vector<Vec2>& points) {
    Box2 b;
    for (Vec2 p : points) b.add(p);
    return b;
}

Vec2 side(Vec3 p) { return {p.x, p.y}; }

// Enemies and pickups are drawn where their object is, at least this big, so a small pickup stays visible.
constexpr float kMarkerHalf = 0.35f;

// Looks the player up again in every step and keeps no pointer, so a player that is gone adds no
// point and a new one is picked up.
class PathRecorder final : public EngineSystem {
public:
    explicit PathRecorder(LevelMap& map) : map_(map) {}
    void onPhysicsStep(World& world, float) override {
        if (GameObject* player = world.findWithTag("Player")) map_.addPathPoint(side(player->position()));
    }

private:
    LevelMap& map_;
};

}  // namespace

// The world owns the recorder. A second call for the same world adds a second one, and every point
// would then be stored twice.
void LevelMap::recordPath(World& world) { world.addSystem(std::make_unique<PathRecorder>(*this)); }

// Starts the shapes afresh but leaves the recorded path. Each object falls into the first branch
// that fits, so components count before tags and tags before layers: a coin on the ground layer is
// a coin.
void LevelMap::captureLevel(const World& world) {
    shapes_.clear();
    std::vector<Shape> ground;
    const int groundLayer = Layers::nameToLayer("Ground"), wallLayer = Layers::nameToLayer("Wall"),
              platformLayer = Layers::nameToLayer("Platform");
    const LayerMask notGeometry = Layers::mask({"Player", "Enemy", "Pickup", "UI"});
    world.forEachObject(false, [&](GameObject* o) {
        auto colliders = o->getComponents<Collider>();
        // Disabled colliders are left out for all kinds. Geometry without any others then draws
        // nothing, but a marker still appears at the object's position.
        std::erase_if(colliders, [](Collider* c) { return !c->enabled(); });
        auto addColliders = [&](Kind kind) {
            for (Collider* c : colliders)
                if (std::vector<Vec2> outline = sideOutline(*c); outline.size() >= 3) shapes_.push_back({kind, outline});
        };
        // One marker for the whole object, centred on the bounds of all its colliders together.
        // The longer side sets the size: bounds of 2 x 1 give a half size of 1.
        auto addMarker = [&](Kind kind, bool round) {
            Box2 b;
            for (Collider* c : colliders)
                for (Vec2 p : sideOutline(*c)) b.add(p);
            const Vec2 centre = b.empty() ? side(o->position()) : Vec2{(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
            const float half = b.empty() ? kMarkerHalf : std::max({kMarkerHalf, (b.maxX - b.minX) / 2, (b.maxY - b.minY) / 2});
            shapes_.push_back({kind, round ? diamond(centre, half) : square(centre, half)});
        };

        if (hasComponentType(*o, {"SimpleEnemy", "SimpleFlyingEnemy"})) {
            addMarker(Kind::Enemy, false);
        } else if (hasComponentType(*o, {"LaserTrap"})) {
            // The beam runs between its end points, somewhere on the object's tree.
            Box2 b;
            // The beam spans the x range of the object and its direct children, at the object's
            // own height. An object at x = 2 with a child at 6 gives 2 to 6.01; the extra 0.01
            // keeps some width when all of them share one x.
            b.add(side(o->position()));
            for (GameObject* child : o->children()) b.add(side(child->position()));
            const float y = o->position().y, half = 0.15f;
            shapes_.push_back({Kind::Laser, {{b.minX, y - half}, {b.maxX + 0.01f, y - half}, {b.maxX + 0.01f, y + half}, {b.minX, y + half}}});
        } else if (hasComponentType(*o, {"ItemCoin"})) {
            addMarker(Kind::Coin, true);
        } else if (hasComponentType(*o, {"ItemHeart"})) {
            addMarker(Kind::Heart, true);
        } else if (hasComponentType(*o, {"ItemStar"})) {
            addMarker(Kind::Star, true);
        } else if (hasComponentType(*o, {"ItemJetpack"})) {
            addMarker(Kind::Jetpack, false);
        } else if (o->compareTag("Deadzone")) {
            addColliders(Kind::Deadzone);
        } else if (o->compareTag("Checkpoint")) {
            addColliders(Kind::Checkpoint);
        } else if (o->compareTag("Finish")) {
            addColliders(Kind::Finish);
        } else if (!notGeometry.contains(o->layer()) && !o->compareTag("Player")) {
            // Triggers do not block anything, so they are no geometry. The tagged zones above keep
            // theirs.
            std::erase_if(colliders, [](Collider* c) { return c->isTrigger; });
            const int layer = o->layer();
            const Kind kind = layer == groundLayer     ? Kind::Ground
                              : layer == wallLayer     ? Kind::Wall
                              : layer == platformLayer ? Kind::Platform
                                                       : Kind::Solid;
            addColliders(kind);
        }
        return true;
    });

    // Ground with more ground close beneath it is a ceiling: something run under, not on.
    constexpr float kCeilingReach = 3;
    // Indices match shapes_, so the list must not be sorted or changed in size until the search is
    // done.
    std::vector<Box2> groundBounds(shapes_.size());
    for (size_t i = 0; i < shapes_.size(); ++i) groundBounds[i] = boundsOf(shapes_[i].outline);
    for (size_t i = 0; i < shapes_.size(); ++i) {
        if (shapes_[i].kind != Kind::Ground) continue;
        const Box2& above = groundBounds[i];
        for (size_t j = 0; j < shapes_.size(); ++j) {
            // Kinds change while the search runs. A lower piece already turned into a ceiling
            // still counts as ground beneath, so the result does not depend on the order of the
            // objects.
            if (j == i || (shapes_[j].kind != Kind::Ground && shapes_[j].kind != Kind::Ceiling)) continue;
            const Box2& below = groundBounds[j];
            // Measured between bounding boxes. Ground whose underside is at 5 over ground topped
            // at 3 has a gap of 2 and becomes a ceiling; blocks that touch have a gap of 0 and
            // stay ground.
            const float gap = above.minY - below.maxY;
            const bool overlapX = below.minX < above.maxX && above.minX < below.maxX;
            if (overlapX && gap > 0 && gap < kCeilingReach) {
                shapes_[i].kind = Kind::Ceiling;
                break;
            }
        }
    }
    // Geometry first, then hazards, then pickups, so the small things stay on top.
    std::stable_sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) {
        // Depends on the order of the Kind values: up to Solid is geometry, up to Laser is a
        // hazard, the rest comes last. A new kind has to be put in the matching stretch.
        auto rank = [](Kind k) { return k <= Kind::Solid ? 0 : k <= Kind::Laser ? 1 : 2; };
        return rank(a.kind) < rank(b.kind);
    });
}

namespace {

// Pixels outside the picture are ignored, so the callers need not clip. A see-through colour is
// mixed with what is there, and the result is opaque.
void blend(Image& image, int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    if (c.a >= 1) return image.setPixel(x, y, c);
    Color d = image.pixel(x, y);
    image.setPixel(x, y, {c.r * c.a + d.r * (1 - c.a), c.g * c.a + d.g * (1 - c.a), c.b * c.a + d.b * (1 - c.a), 1});
}

// Pixels whose centre lies inside the (counter-clockwise, convex) polygon; a shape thinner than a pixel
// still gets one, so a thin wall at a small scale does not vanish.
void fillConvex(Image& image, const std::vector<Vec2>& poly, Color c) {
    const Box2 b = boundsOf(poly);
    const int x0 = static_cast<int>(std::floor(b.minX)), x1 = static_cast<int>(std::ceil(b.maxX));
    const int y0 = static_cast<int>(std::floor(b.minY)), y1 = static_cast<int>(std::ceil(b.maxY));
    bool any = false;
    // Limited to the picture, so a polygon that reaches far outside costs no extra steps.
    for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            bool inside = true;
            // Each edge must have the pixel's centre on its left or exactly on it. Points in the
            // opposite order would fail this for nearly every pixel.
            for (size_t i = 0; i < poly.size() && inside; ++i) inside = cross(poly[i], poly[(i + 1) % poly.size()], p) >= 0;
            if (inside) blend(image, x, y, c), any = true;
        }
    // Also reached by a polygon wholly outside the picture, where blend() drops the pixel.
    if (!any) blend(image, static_cast<int>(std::floor((b.minX + b.maxX) / 2)), static_cast<int>(std::floor((b.minY + b.maxY) / 2)), c);
}

void line(Image& image, Vec2 a, Vec2 b, Color c) {
    const float length = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    // One step for each pixel of the longer direction leaves no gaps: (0,0) to (10,4) takes 10
    // steps. At least one step avoids dividing by zero when both ends are the same.
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const int x = static_cast<int>(std::floor(a.x + (b.x - a.x) * t)), y = static_cast<int>(std::floor(a.y + (b.y - a.y) * t));
        // Two pixels wide, so the path reads over any colour.
        blend(image, x, y, c), blend(image, x + 1, y, c), blend(image, x, y + 1, c), blend(image, x + 1, y + 1, c);
    }
}

}  // namespace

Image LevelMap::draw() const {
    // The path has no say in the bounds, so parts of it that leave the level's surroundings are
    // cut off at the picture's edge.
    Box2 world;
    for (const Shape& s : shapes_)
        for (Vec2 p : s.outline) world.add(p);
    // With no shapes a 10 x 10 area stands in; with the margin that is 14 units, a picture of 112
    // x 112 pixels.
    if (world.empty()) world = Box2{-5, -5, 5, 5};
    world.minX -= kMargin, world.minY -= kMargin, world.maxX += kMargin, world.maxY += kMargin;
    const float spanX = world.maxX - world.minX, spanY = world.maxY - world.minY;
    // A level 1000 units long, margins included, gets 4096 / 1000, about 4.1 pixels a unit,
    // instead of 8.
    const float scale = std::min({kMaxPixelsPerUnit, static_cast<float>(kMaxSide) / spanX, static_cast<float>(kMaxSide) / spanY});
    // Rounding up could pass the limit by one pixel, and a very flat level could shrink to
    // nothing; the clamp prevents both.
    const int width = std::clamp(static_cast<int>(std::ceil(spanX * scale)), 1, kMaxSide);
    const int height = std::clamp(static_cast<int>(std::ceil(spanY * scale)), 1, kMaxSide);
    // Picture rows go top first, so y is turned over.
    auto toPixels = [&](Vec2 p) { return Vec2{(p.x - world.minX) * scale, (world.maxY - p.y) * scale}; };

    Image image(width, height, kSky);
    for (const Shape& s : shapes_) {
        std::vector<Vec2> poly;
        // The flip turns counter-clockwise into clockwise: walk it backwards.
        for (auto it = s.outline.rbegin(); it != s.outline.rend(); ++it) poly.push_back(toPixels(*it));
        fillConvex(image, poly, colorOf(s.kind));
    }
    for (size_t i = 1; i < path_.size(); ++i) line(image, toPixels(path_[i - 1]), toPixels(path_[i]), kPathColor);
    // A single point makes no segment above, so it is drawn as a line of no length, a small dot.
    if (path_.size() == 1) line(image, toPixels(path_[0]), toPixels(path_[0]), kPathColor);
    return image;
}

}  // namespace leaprun
