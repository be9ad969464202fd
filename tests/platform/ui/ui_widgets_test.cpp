/*
 * Sets a slider to values inside, outside and beyond finite numbers, and after each checks its
 * value and the anchors of its two rectangles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"

namespace leaprun {
namespace {

TEST(UiSliderTest, TheValueStaysWithinZeroToOneAndDrivesTheFillAndTheHandle) {
    LogCapture log;
    World world;
    GameObject* bar = world.createObject("Progress");
    UiSlider* slider = bar->addComponent<UiSlider>();
    UiRect* fill = world.createObject("Fill", bar)->addComponent<UiRect>();
    slider->fillRect = fill;
    UiRect* handle = world.createObject("Runner", bar)->addComponent<UiRect>();
    slider->handleRect = handle;
    // The order matters: -1 clamps to 0 and 1.5 to 1, but NAN and INFINITY are refused, so both
    // must leave the 0.75 set just before them.
    struct Case {
        float set, value;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {1.5f, 1}, {0.75f, 0.75f}, {NAN, 0.75f}, {INFINITY, 0.75f}, {0, 0}};
    for (const Case& c : cases) {
        slider->setValue(c.set);
        EXPECT_EQ(slider->value(), c.value) << "set " << c.set;
        // At 0.25 the fill spans anchors 0 to 0.25, while the handle has both anchors at 0.25.
        EXPECT_EQ(fill->anchorMax.x, c.value);
        EXPECT_EQ(fill->anchorMin.x, 0.0f);
        EXPECT_EQ(handle->anchorMin.x, c.value);
        EXPECT_EQ(handle->anchorMax.x, c.value);
    }
    EXPECT_TRUE(log.contains("Progress: slider value nan refused"));
}

}  // namespace
}  // namespace leaprun
