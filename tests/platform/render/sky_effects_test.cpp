// The sky behind the world and the effects in it, read back from the offscreen target.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace leaprun {
namespace {

using SkyAndEffects = RenderTest;

TEST_F(SkyAndEffects, SkyFadesFromBottomToTopBehindTheWorld) {
    RenderFrame f = plainFrame();
    f.sky.enabled = true;
    f.sky.top = {0, 0, 1};
    f.sky.bottom = {1, 1, 0};
    f.items = {item(Primitive::Box, {0, 0, 0}, {1, 0, 0})};
    Image image = draw(f);
    EXPECT_TRUE(near(image.pixel(5, 0), f.sky.top, 0.02f));
    EXPECT_TRUE(near(image.pixel(5, kHeight - 1), f.sky.bottom, 0.02f));
    EXPECT_TRUE(near(image.pixel(5, kHeight / 2), {0.5f, 0.5f, 0.5f}, 0.03f));
    EXPECT_TRUE(near(at(image, f.camera, {0, 0, 0}), {1, 0, 0}));  // the world covers the sky
}

// How far scenery scrolls when the camera moves: a layer with parallax 1 keeps pace with the play
// plane, 0 stays put, and values between move proportionally slower.
TEST_F(SkyAndEffects, ParallaxLayersScrollSlowerThanThePlayPlane) {
    auto ridge = [&](float cameraX, float parallax) {
        RenderFrame f = plainFrame();
        f.sky.enabled = true;
        f.sky.top = f.sky.bottom = Color::black();
        SkyLayer hills;
        hills.color = {1, 0, 0};
        hills.parallax = parallax;
        hills.bottom = 0;
        hills.height = 0.5f;
        f.sky.layers = {hills};
        f.camera = RenderCamera::perspective({cameraX, 0, -10}, Quat::identity(), 60, float(kWidth) / kHeight, 0.1f, 100);
        Image image = draw(f);
        std::vector<int> heights(kWidth);
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y) heights[size_t(x)] += image.pixel(x, y).r > 0.5f;
        return heights;
    };
    // With one repeat across the picture the ridge is periodic in its width: find the cyclic shift.
    auto shift = [](const std::vector<int>& before, const std::vector<int>& after) {
        int best = 0;
        long bestError = -1;
        const int n = int(before.size());
        for (int s = 0; s < n; ++s) {
            long e = 0;
            for (int x = 0; x < n; ++x) e += std::labs(long(after[size_t(x)] - before[size_t((x + s) % n)]));
            if (bestError < 0 || e < bestError) {
                bestError = e;
                best = s;
            }
        }
        return best;
    };
    const float move = 2;
    const float planeWidth = 2 * 10 * std::tan(30 * kDegToRad) * float(kWidth) / kHeight;
    const float planeShift = move / planeWidth * kWidth;  // pixels the play plane moves
    for (float parallax : {0.0f, 0.5f, 1.0f}) {
        auto before = ridge(0, parallax), after = ridge(move, parallax);
        EXPECT_GT(before[0] + before[kWidth / 2], 0);
        EXPECT_NEAR(shift(before, after), parallax * planeShift, 1.5f) << "parallax " << parallax;
    }
}

TEST_F(SkyAndEffects, LayersCoverFarOnesFirstAcrossEveryPassAndBlendByTheirAlpha) {
    auto solid = [&](Color c) {
        Image pixel(1, 1, c);
        return renderer->addTexture(Texture::fromImage(pixel, {false, false, false}));
    };
    RenderFrame f = plainFrame();
    f.sky.enabled = true;
    f.sky.top = f.sky.bottom = Color::black();
    // Six pictures over the lower half, more than one pass draws: the last (nearest) covers the rest.
    const Color colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    for (Color c : colours) {
        SkyLayer l;
        l.texture = solid(c);
        l.color = Color::white();  // the picture's own colours
        l.bottom = 0;
        l.height = 0.5f;
        f.sky.layers.push_back(l);
    }
    // A half-transparent white band above them, over the gradient.
    SkyLayer haze;
    haze.texture = solid(Color::white());
    haze.color = {1, 1, 1, 0.5f};
    haze.bottom = 0.6f;
    haze.height = 0.3f;
    f.sky.layers.push_back(haze);
    Image image = draw(f);
    EXPECT_TRUE(near(image.pixel(5, kHeight - 5), {1, 0, 1})) << "nearest band";
    EXPECT_TRUE(near(image.pixel(5, kHeight / 4), {0.5f, 0.5f, 0.5f}, 0.02f)) << "half-transparent band";
    EXPECT_TRUE(near(image.pixel(5, 2), Color::black())) << "above every band";
    EXPECT_EQ(renderer->stats().drawCalls, 2);  // four bands a pass
}

TEST_F(SkyAndEffects, BeamsParticlesAndTrailsAppearWhereTheyAre) {
    RenderFrame f = plainFrame();
    BeamLine laser;
    laser.points = {{-4, 0, 0}, {4, 0, 0}};
    laser.width = 0.4f;
    laser.color = laser.endColor = {1, 0, 0};
    f.lines = {laser};
    ParticleBatch dots;
    dots.particles = {{{0, 3, 0}, 1.5f, {0, 1, 0}, 0}};
    f.particles = {dots};
    Trail trail;
    trail.points = {{-4, -3, 0}, {0, -3, 0}, {4, -3, 0}};
    trail.headWidth = trail.tailWidth = 0.8f;
    trail.headColor = trail.tailColor = {0, 0, 1};
    f.trails = {trail};
    Image image = draw(f);
    EXPECT_GT(at(image, f.camera, {2, 0, 0}).r, 0.8f);
    EXPECT_LT(at(image, f.camera, {2, 0.6f, 0}).r, 0.05f);  // a beam is as wide as asked
    EXPECT_GT(at(image, f.camera, {0, 3, 0}).g, 0.8f);
    EXPECT_LT(at(image, f.camera, {0.7f, 3.7f, 0}).g, 0.05f);  // the dot is round: its quad's corner is clear
    EXPECT_GT(at(image, f.camera, {-2, -3, 0}).b, 0.8f);

    // Effects are hidden behind solid things in front of them.
    f.items = {item(Primitive::Box, {2, 0, -1}, {0, 0, 1}, DrawFlag::Unlit)};
    EXPECT_TRUE(near(at(draw(f), f.camera, {2, 0, -1.5f}), {0, 0, 1}));
}

}  // namespace
}  // namespace leaprun
