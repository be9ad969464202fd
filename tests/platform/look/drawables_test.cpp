// Finding what a frame may draw: view volumes clipped to where things lie, items filed by region, and
// the look components enrolled while they are live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/world.h"
#include "platform/look/drawables.h"
#include "platform/look/mesh_renderer.h"
#include "platform/look/region_grid.h"
#include "platform/look/scene_light.h"
#include "platform/look/sky_backdrop.h"
#include "platform/look/view_volume.h"

namespace leaprun {
namespace {

Bounds box(Vec3 min, Vec3 max) {
    Bounds b;
    b.add(min);
    b.add(max);
    return b;
}

// Looking along +z from the origin, 90 degrees each way: |x| <= z and |y| <= z, z from 1 to 100.
ViewVolume rightAngleView() {
    const float n = 1, f = 100;
    Mat4 p;
    p.m[0][0] = 1;
    p.m[1][1] = 1;
    p.m[2][2] = (f + n) / (f - n);
    p.m[3][2] = -2 * f * n / (f - n);
    p.m[2][3] = 1;
    p.m[3][3] = 0;
    return ViewVolume::ofViewProjection(p);
}

TEST(ViewVolume, TouchesWhatReachesIntoItAndClipsToWhereThingsLie) {
    const ViewVolume view = rightAngleView();
    ASSERT_TRUE(view.valid());
    struct Case {
        const char* what;
        Bounds b;
        bool touches;
    } cases[] = {
        {"in the middle", box({-1, -1, 9}, {1, 1, 11}), true},
        {"beside it", box({20, 0, 9}, {21, 1, 11}), false},
        {"reaching in from the side", box({9.5f, 0, 10}, {12, 1, 11}), true},
        {"behind the eye", box({-1, -1, -5}, {1, 1, -2}), false},
        {"between the eye and the near plane", box({-0.1f, -0.1f, 0.2f}, {0.1f, 0.1f, 0.5f}), false},
        {"beyond the far plane", box({-1, -1, 150}, {1, 1, 160}), false},
        {"around the whole view", box({-500, -500, -500}, {500, 500, 500}), true},
        {"empty", Bounds{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(view.touches(c.b), c.touches) << c.what;

    // A level along x, 2 deep at z 9..11: only the part of it in view is worth looking through.
    const Bounds seen = view.clippedTo(box({-1000, -3, 9}, {1000, 3, 11}));
    EXPECT_NEAR(seen.min.x, -11, 1e-3f);
    EXPECT_NEAR(seen.max.x, 11, 1e-3f);
    EXPECT_NEAR(seen.min.y, -3, 1e-3f);
    EXPECT_NEAR(seen.max.y, 3, 1e-3f);
    EXPECT_NEAR(seen.min.z, 9, 1e-3f);
    EXPECT_NEAR(seen.max.z, 11, 1e-3f);
    EXPECT_TRUE(view.clippedTo(box({-1000, -3, 200}, {1000, 3, 210})).empty());

    // A matrix that does not map back into the world (not finite) makes a volume that touches nothing.
    Mat4 notFinite;
    notFinite.m[0][0] = NAN;
    const ViewVolume broken = ViewVolume::ofViewProjection(notFinite);
    EXPECT_FALSE(broken.valid());
    EXPECT_FALSE(broken.touches(box({-1, -1, -1}, {1, 1, 1})));
    EXPECT_TRUE(broken.clippedTo(box({-1, -1, -1}, {1, 1, 1})).empty());
}

TEST(RegionGrid, FindsWhatIsFiledNearAnAreaAndLargeItemsEverywhere) {
    RegionGrid grid;
    for (uint32_t i = 0; i < 100; ++i) grid.insert(i, box({float(i) * 20, 0, 0}, {float(i) * 20 + 1, 1, 1}));
    grid.insert(500, box({-1e5f, -1, -1}, {1e5f, 0, 0}));  // a floor under everything
    Bounds notFinite;
    notFinite.min = {0, 0, 0};
    notFinite.max = {NAN, 1, 1};
    grid.insert(600, notFinite);  // not filed at all
    auto near = [&](const Bounds& area) {
        std::set<uint32_t> out;
        grid.forEachNear(area, [&](uint32_t item) { out.insert(item); });
        return out;
    };
    EXPECT_EQ(near(box({395, 0, 0}, {405, 1, 1})), (std::set<uint32_t>{20, 500}));
    EXPECT_EQ(near(box({5000, 0, 0}, {6000, 1, 1})), (std::set<uint32_t>{500}));
    EXPECT_EQ(near(Bounds{}), (std::set<uint32_t>{500}));
    EXPECT_EQ(near(box({-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f})).size(), 101u);  // every square
    grid.erase(20, box({400, 0, 0}, {401, 1, 1}));
    grid.erase(500, box({-1e5f, -1, -1}, {1e5f, 0, 0}));
    EXPECT_TRUE(near(box({395, 0, 0}, {405, 1, 1})).empty());
    // Far out, squares share the edge of the numbering instead of wrapping round.
    grid.insert(700, box({3e38f, 0, 0}, {3.1e38f, 1, 1}));
    EXPECT_EQ(near(box({2e38f, 0, 0}, {3.3e38f, 1, 1})), (std::set<uint32_t>{700}));
    EXPECT_EQ(near(box({-3.3e38f, 0, 0}, {-2e38f, 1, 1})).count(700), 0u);
}

// The scene's light and backdrop are the first live ones in scene order, whatever order they came in.
TEST(Drawables, TheSceneLightAndBackdropAreTheFirstLiveOnesInTheScene) {
    World world;
    GameObject* first = world.createObject("First");
    GameObject* second = world.createObject("Second");
    first->setActive(false);
    SceneLight* secondLight = second->addComponent<SceneLight>();
    SkyBackdrop* secondSky = second->addComponent<SkyBackdrop>();
    SceneLight* firstLight = first->addComponent<SceneLight>();
    SkyBackdrop* firstSky = first->addComponent<SkyBackdrop>();
    Drawables& drawables = world.systemOf<Drawables>();
    EXPECT_EQ(drawables.light(), secondLight);
    EXPECT_EQ(drawables.backdrop(), secondSky);
    first->setActive(true);  // enabled last, first in the scene
    EXPECT_EQ(drawables.light(), firstLight);
    EXPECT_EQ(drawables.backdrop(), firstSky);
    firstLight->setEnabled(false);
    world.destroy(first);
    EXPECT_EQ(drawables.light(), secondLight);
    EXPECT_EQ(drawables.backdrop(), secondSky);  // a destroyed one is gone at once
}

}  // namespace
}  // namespace leaprun
