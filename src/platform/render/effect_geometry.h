#pragma once
// Turns a frame's shadow discs into quads on their surfaces and its beams, trails and particles into
// camera-facing triangles, grouped into batches that
// share a texture and blend mode. Pure CPU work, so it is tested without a GL context.
#include <cstdint>
#include <vector>

#include "platform/render/render_frame.h"

namespace leaprun {

enum class EffectShape : uint8_t { Flat = 0, RoundDot = 1, SoftBand = 2, SoftDisc = 3 };

struct EffectVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    float shape = 0;  // EffectShape: how the fragment shader shapes the alpha
};

struct EffectBatch {
    TextureId texture = 0;
    bool additive = false;
    uint32_t first = 0, count = 0;  // vertices
};

void buildEffects(const RenderFrame& frame, std::vector<EffectVertex>& vertices, std::vector<EffectBatch>& batches);

}  // namespace leaprun
