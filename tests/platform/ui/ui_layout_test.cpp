/*
 * Checks the arithmetic that turns anchors, pivot, offset and size into a pixel rectangle, first
 * for one widget, then for the canvas scale, then for a whole tree. Most expected values can be
 * worked out by hand from the numbers beside them. The widget tests pass the parent and scale
 * straight to layout(), while the nested one asks screenRect(), which has to gather both from the
 * objects above. The last test covers scales that layout() does not accept.
 */
#include "platform/ui/ui_rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas.h"
#include "support/debug_assert.h"

namespace leaprun {
namespace {

// Compares within a thousandth of a pixel, since the scaled values are floats and need not come
// out exact.
void expectRect(const PixelRect& r, PixelRect want) {
    EXPECT_NEAR(r.x, want.x, 1e-3f);
    EXPECT_NEAR(r.y, want.y, 1e-3f);
    EXPECT_NEAR(r.width, want.width, 1e-3f);
    EXPECT_NEAR(r.height, want.height, 1e-3f);
}

TEST(UiRectTest, AnchorsPivotAndSizeLayOutInTheParent) {
    World world;
    UiRect* rect = world.createObject("W")->addComponent<UiRect>();
    // The parent does not start at the origin, so a layout that forgets to add its corner fails.
    const PixelRect parent{100, 50, 200, 100};
    // The size is the anchors' span of the parent plus sizeDelta, not below zero. For the margin
    // case the width is 200 - 20 = 180, and with the pivot at half, x is 100 + 100 - 90 = 110. For
    // the bar a quarter of 200 gives width 50.
    struct Case {
        const char* label;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        PixelRect want;
    } cases[] = {
        {"pinned at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {175, 90, 50, 20}},
        {"pinned bottom left, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {110, 55, 50, 20}},
        {"pinned top right, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20}, {245, 125, 50, 20}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 180, 90}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 120, 200, 30}},
        {"a bar filled to a quarter", {0, 0}, {0.25f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {100, 50, 50, 100}},
        {"pivot shifts a moved widget", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 0}, {40, 40}, {220, 100, 40, 40}},
        {"a negative size stops at zero", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, 10}, {200, 95, 0, 10}},
        {"NaN lays out as zero", {0, 0}, {0, 0}, {0, 0}, {NAN, 1}, {10, NAN}, {100, 51, 10, 0}},
    };
    // One widget serves all cases, so each sets all five fields and nothing is left from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.position;
        rect->sizeDelta = c.size;
        expectRect(rect->layout(parent, 1), c.want);
    }
}

TEST(UiRectTest, TheCanvasScalesAReferenceLayoutToTheScreen) {
    World world;
    Canvas* canvas = world.createObject("Canvas")->addComponent<Canvas>();
    // At 2560x720 the width ratio is 2 and the height ratio 1. Match 0 takes the first, 1 the
    // second, and 0.5 their geometric mean, the square root of 2, not 1.5.
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1}, {{2560, 1440}, 0.5f, 2}, {{640, 360}, 0, 0.5f},
        {{2560, 720}, 0, 2},    {{2560, 720}, 1, 1},     {{2560, 720}, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // A reference width of zero gives no ratio to scale by, so the factor falls back to 1.
    canvas->referenceResolution = {0, 720};
    EXPECT_EQ(canvas->scaleFactor({1280, 720}), 1.0f);
    canvas->referenceResolution = {1280, 720};
    canvas->scaleWithScreenSize = false;
    EXPECT_EQ(canvas->scaleFactor({2560, 1440}), 1.0f);
}

// A bottom-right button inside a full-width bar of a scaled canvas: every level of the tree counts.
TEST(UiRectTest, NestedRectanglesFollowTheirParentsAndTheScreen) {
    World world;
    // Twice the reference resolution both ways, so each unit is 2 pixels.
    world.setScreenSize({2560, 1440});
    GameObject* root = world.createObject("Canvas");
    root->addComponent<Canvas>();
    root->addComponent<UiRect>();
    GameObject* bar = world.createObject("Bar", root);
    UiRect* barRect = bar->addComponent<UiRect>();
    barRect->anchorMin = {0, 0};
    barRect->anchorMax = {1, 0};
    barRect->pivot = {0.5f, 0};
    barRect->sizeDelta = {0, 100};
    GameObject* button = world.createObject("Jump", bar);
    UiRect* b = button->addComponent<UiRect>();
    b->anchorMin = b->anchorMax = b->pivot = {1, 0};
    b->anchoredPosition = {-10, 10};
    b->sizeDelta = {80, 60};
    expectRect(root->getComponent<UiRect>()->screenRect(), {0, 0, 2560, 1440});
    expectRect(barRect->screenRect(), {0, 0, 2560, 200});
    // The right edge is 10 units, or 20 pixels, in from 2560, and 80 units make 160 pixels of
    // width.
    expectRect(b->screenRect(), {2560 - 20 - 160, 20, 160, 120});
    // A widget outside any canvas lays out on the screen at one pixel per unit.
    UiRect* loose = world.createObject("Loose")->addComponent<UiRect>();
    loose->sizeDelta = {10, 10};
    // Centred on the 2560x1440 screen: 1280 - 5 = 1275 and 720 - 5 = 715. The size stays 10, not
    // 20, as no canvas scales it.
    expectRect(loose->screenRect(), {1275, 715, 10, 10});
}

TEST(UiRectDeathTest, ALayoutWithoutAScaleStopsADebugBuild) {
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for zero or less would let it through.
    for (float scale : {0.0f, -1.0f, NAN}) {
        SCOPED_TRACE(scale);
        LEAPRUN_EXPECT_ASSERT(
            {
                World world;
                world.createObject("Panel")->addComponent<UiRect>()->layout({0, 0, 100, 100}, scale);
            },
            "pixels per unit");
    }
}

}  // namespace
}  // namespace leaprun
