#pragma once
// One offscreen GL context and renderer for a whole test program, and helpers to draw a frame into a
// small target and look at its pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/offscreen_target.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "../window/gl_driver_pin.h"

namespace leaprun {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    static void SetUpTestSuite() {
        if (renderer) return;
        std::string error;
        WindowSettings s;
        s.offscreen = true;
        s.width = kWidth;
        s.height = kHeight;
        window = Window::create(s, error);
        ASSERT_TRUE(window) << error;
        pinGlDriverLibraries();
        ShaderDialect dialect = window->glIsEmbedded() ? ShaderDialect::Embedded300 : ShaderDialect::Desktop330;
        renderer = Renderer::create(dialect, error);
        ASSERT_TRUE(renderer) << error;
        target = OffscreenTarget::create(kWidth, kHeight, error);
        ASSERT_TRUE(target) << error;
    }
    void SetUp() override {
        ASSERT_TRUE(renderer && target);
        window->makeCurrent();
    }

    // Black background, no sky, a camera at z = -10 looking along +z, the light coming from behind it.
    static RenderFrame plainFrame(bool orthographic = false) {
        RenderFrame f;
        f.clearColor = Color::black();
        f.sky.enabled = false;
        const float aspect = float(kWidth) / float(kHeight);
        f.camera = orthographic ? RenderCamera::orthographic({0, 0, -10}, Quat::identity(), 5, aspect, 0.1f, 100)
                                : RenderCamera::perspective({0, 0, -10}, Quat::identity(), 60, aspect, 0.1f, 100);
        f.light.direction = {0, 0, 1};
        f.light.ambient = Color::black();
        f.light.color = Color::white();
        f.light.shadows = false;
        return f;
    }
    static DrawItem item(Primitive p, Vec3 position, Color color, uint32_t flags = DrawFlag::Unlit,
                         Vec3 scale = Vec3::one()) {
        DrawItem d;
        d.mesh = renderer->primitive(p);
        d.world = Mat4::trs(position, Quat::identity(), scale);
        d.color = color;
        d.flags = flags;
        return d;
    }
    static Image draw(const RenderFrame& f) {
        target->bind();
        renderer->render(f, kWidth, kHeight);
        return target->read();
    }
    // The picture's pixel (rows top first) where a world point lands.
    static Color at(const Image& image, const RenderCamera& camera, Vec3 world) {
        Vec3 s = camera.worldToScreen(world, float(kWidth), float(kHeight));
        return image.pixel(int(s.x), kHeight - 1 - int(s.y));
    }
    static bool near(Color a, Color b, float tolerance = 0.05f) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance;
    }

    static inline std::unique_ptr<Window> window;
    static inline std::unique_ptr<Renderer> renderer;
    static inline std::unique_ptr<OffscreenTarget> target;
};

}  // namespace leaprun
