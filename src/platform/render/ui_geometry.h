#pragma once
// Turns a UiDrawList into triangles in pixel space, batched by texture and clip rectangle in the
// order drawn. Text is laid out through the fonts; nine-slice pictures become nine quads.
#include <cstdint>
#include <vector>

#include "platform/render/ui_draw_list.h"

namespace leaprun {

class Font;
class Texture;

struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    float mask = 0;  // 1: the texture's red channel is coverage (glyphs); 0: the texture is the colour
};

struct UiBatch {
    const Texture* texture = nullptr;  // null draws plain colour
    bool clipped = false;
    ScreenRect clip;
    uint32_t first = 0, count = 0;  // vertices
};

class UiResources {
public:
    virtual ~UiResources() = default;
    virtual const Texture* texture(TextureId id) const = 0;  // null for 0 or an unknown id
    virtual Font* font(FontId id) const = 0;
};

// Leaves both lists empty when a font's glyph atlas grew or started over while the list was laid out
// (its generation changed): quads made before then point at a texture that has gone or at slots now
// reused, so the caller lays the whole list out again.
void buildUi(const UiDrawList& list, const UiResources& resources, std::vector<UiVertex>& vertices,
             std::vector<UiBatch>& batches);

}  // namespace leaprun
