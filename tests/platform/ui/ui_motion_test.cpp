#include "platform/ui/ui_motion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace leaprun {
namespace {

constexpr float kFrame = 1.0f / 60;

// A 1280x720 canvas at scale 1 with a 200 x 100 widget centred at (640, 360) and a label inside it.
class UiMotionTest : public ::testing::Test {
protected:
    World world;
    GameObject* widget = nullptr;
    GameObject* label = nullptr;

    void SetUp() override {
        world.setFixedFrameTime(kFrame);
        GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<UiRect>();
        widget = world.createObject("Widget", canvas);
        widget->setActive(false);
        widget->addComponent<UiRect>()->sizeDelta = {200, 100};
        label = world.createObject("Label", widget);
        UiRect* r = label->addComponent<UiRect>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {-20, -20};
        label->addComponent<UiText>()->text = "Play";
    }
    UiMotion* motion(UiMotionKind kind, bool realTime = true) {
        UiMotion* m = widget->addComponent<UiMotion>();
        m->kind = kind;
        m->realTime = realTime;
        return m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    const UiDrawEntry& entry(const GameObject* o) {
        order_ = UiSystem::drawOrder(world);
        return *std::find_if(order_.begin(), order_.end(), [&](const UiDrawEntry& e) { return e.object == o; });
    }
    void pointer(InputEvent::Kind kind) { world.input().queue({kind, Key::Unknown, {640, 360}, 0, true}); }

private:
    std::vector<UiDrawEntry> order_;
};

// The press squeezes the button and everything on it about its pivot, as drawn; presses keep landing on
// its laid-out rectangle. At time scale 0, as on a pause panel, it still plays on real time, and a
// motion put on game time waits with the world.
TEST_F(UiMotionTest, APressSqueezesTheButtonAndSpringsBackEvenWhileTheWorldIsPaused) {
    for (bool realTime : {true, false}) {
        SCOPED_TRACE(realTime ? "real time" : "game time");
        widget->addComponent<UiButton>();
        UiMotion* m = motion(UiMotionKind::Press, realTime);
        widget->setActive(true);
        world.setTimeScale(0);
        frames(1);
        pointer(InputEvent::Kind::PointerDown);
        frames(1);
        const float halfway = m->pose().scale;
        frames(5);  // 0.1 s down: past the 0.08 s squeeze
        const float expected = realTime ? 0.94f : 1.0f;
        EXPECT_NEAR(m->pose().scale, expected, 1e-4f);
        if (realTime) {
            EXPECT_GT(halfway, 0.94f) << "eased, not snapped";
        }
        const UiDrawEntry& button = entry(widget);
        EXPECT_NEAR(button.drawRect.width, 200 * expected, 1e-3f);
        EXPECT_NEAR(button.drawRect.center().x, 640, 1e-3f);
        EXPECT_NEAR(button.drawScale, expected, 1e-4f);
        EXPECT_EQ(button.rect.width, 200.0f) << "presses land on the laid-out rectangle";
        EXPECT_NEAR(entry(label).drawRect.width, 180 * expected, 1e-3f) << "the label shrinks with it";

        pointer(InputEvent::Kind::PointerUp);
        frames(6);
        EXPECT_NEAR(m->pose().scale, 1.0f, 1e-4f);
        widget->setActive(false);
        world.destroy(m);
        world.destroy(widget->getComponent<UiButton>());
        world.setTimeScale(1);
        frames(1);
    }
}

TEST_F(UiMotionTest, ATapBetweenTwoFramesStillSqueezesAndReleases) {
    widget->addComponent<UiButton>();
    UiMotion* m = motion(UiMotionKind::Press);
    widget->setActive(true);
    frames(1);
    pointer(InputEvent::Kind::PointerDown);
    pointer(InputEvent::Kind::PointerUp);
    frames(1);
    float least = 1;
    for (int i = 0; i < 12; ++i, frames(1)) least = std::min(least, m->pose().scale);
    EXPECT_NEAR(least, 0.94f, 0.01f);
    EXPECT_NEAR(m->pose().scale, 1.0f, 1e-4f);
}

// A card is not drawn whole in the frame it is shown, then faded: it starts invisible and below, and is
// in place and opaque after 0.2 s (after its delay).
TEST_F(UiMotionTest, AShownCardFadesAndRisesIntoPlaceAfterItsDelay) {
    UiMotion* m = motion(UiMotionKind::Show);
    m->delay = 0.1f;
    frames(1);
    widget->setActive(true);
    EXPECT_EQ(entry(label).alpha, 0.0f);
    EXPECT_NEAR(entry(widget).drawRect.center().y, 360 - 40, 1e-3f);
    frames(12);  // 0.2 s: delay and half the show
    EXPECT_GT(entry(label).alpha, 0.3f);
    EXPECT_LT(entry(label).alpha, 1.0f);
    EXPECT_LT(entry(widget).drawRect.center().y, 360.0f);
    frames(6);
    EXPECT_EQ(entry(label).alpha, 1.0f);
    EXPECT_NEAR(entry(widget).drawRect.center().y, 360, 1e-3f);
    // Shown again, it plays again.
    widget->setActive(false);
    frames(1);
    widget->setActive(true);
    EXPECT_EQ(entry(label).alpha, 0.0f);
}

// A pop overshoots full size and settles on it; a pulse swells once and only when the text really
// changes (the menu writes the same counter text every frame).
TEST_F(UiMotionTest, PopsOvershootAndPulsesFollowRealChanges) {
    struct Case {
        UiMotionKind kind;
        float peakAbove;
    } cases[] = {{UiMotionKind::Pop, 1.15f}, {UiMotionKind::Pulse, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == UiMotionKind::Pop ? "pop" : "pulse");
        UiMotion* m = motion(c.kind);
        widget->addComponent<UiText>()->text = "x10";
        widget->setActive(true);
        float peak = 0;
        for (int i = 0; i < 30; ++i, frames(1)) {
            widget->getComponent<UiText>()->text = "x10";
            peak = std::max(peak, m->pose().scale);
        }
        if (c.kind == UiMotionKind::Pulse) {
            EXPECT_EQ(peak, 1.0f) << "the same text is no change";
        }
        widget->getComponent<UiText>()->text = "x11";
        peak = 0;
        for (int i = 0; i < 30; ++i, frames(1)) peak = std::max(peak, m->pose().scale);
        EXPECT_GT(peak, c.peakAbove);
        EXPECT_NEAR(m->pose().scale, 1.0f, 1e-4f);
        widget->setActive(false);
        world.destroy(m);
        world.destroy(widget->getComponent<UiText>());
        frames(1);
    }
}

}  // namespace
}  // namespace leaprun
