#include "player/smooth_damp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace leaprun {
namespace {

TEST(SmoothDamp, ApproachesTheTargetFromEitherSideWithoutReachingOrPassingIt) {
    struct Case {
        float from, to, smoothTime;
    };
    for (Case c : {Case{0, 5, 0.3f}, Case{5, -5, 0.2f}, Case{-5, 0, 1.0f}}) {
        float value = c.from, rate = 0;
        float previousGap = std::fabs(c.to - c.from);
        for (int frame = 0; frame < 600; ++frame) {
            value = SmoothDamp(value, c.to, rate, c.smoothTime, 1.0f / 60);
            float gap = std::fabs(c.to - value);
            ASSERT_LE(gap, previousGap) << "frame " << frame;
            // Coming from below stays below, from above stays above.
            ASSERT_TRUE(c.to > c.from ? value <= c.to : value >= c.to) << "frame " << frame;
            previousGap = gap;
        }
        EXPECT_NEAR(value, c.to, 0.01f);
    }
}

TEST(SmoothDamp, OneStepMatchesTheSpringFormula) {
    // c = 0, t = 5, r = 0, T = 0.3, dt = 1/60: omega = 6.667, x = 0.1111.
    float rate = 0;
    float v = SmoothDamp(0, 5, rate, 0.3f, 1.0f / 60);
    float x = (2.0f / 0.3f) / 60;
    float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float tmp = (2.0f / 0.3f) * -5 / 60;
    EXPECT_FLOAT_EQ(v, 5 + (-5 + tmp) * k);
    EXPECT_FLOAT_EQ(rate, (0 - (2.0f / 0.3f) * tmp) * k);
}

TEST(SmoothDamp, ZeroFrameTimeKeepsTheValueAndAFiniteRate) {
    float rate = 3;
    EXPECT_FLOAT_EQ(SmoothDamp(2, 5, rate, 0.3f, 0), 2);
    EXPECT_TRUE(std::isfinite(rate));
    float rate0 = 0;
    EXPECT_FLOAT_EQ(SmoothDamp(2, 5, rate0, 0, 0), 2);  // a zero smoothing time is clamped, not divided by
    EXPECT_TRUE(std::isfinite(rate0));
}

TEST(SmoothDamp, AStepThatWouldOvershootLandsOnTheTargetAndStops) {
    // A large rate toward the target carries the spring past it in one step.
    float rate = 100;
    EXPECT_FLOAT_EQ(SmoothDamp(4.9f, 5, rate, 0.3f, 1.0f / 60), 5);
    EXPECT_EQ(rate, 0);
}

}  // namespace
}  // namespace leaprun
