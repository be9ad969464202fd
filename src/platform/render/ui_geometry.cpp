#include "platform/render/ui_geometry.h"

#include "platform/render/font.h"
#include "platform/render/texture.h"

namespace leaprun {
namespace {

bool finite(const ScreenRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

ScreenRect intersect(const ScreenRect& a, const ScreenRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.right(), b.right()), y1 = std::min(a.top(), b.top());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Builder {
    std::vector<UiVertex>& vertices;
    std::vector<UiBatch>& batches;
    std::vector<ScreenRect> clips;

    void use(const Texture* texture) {
        bool clipped = !clips.empty();
        ScreenRect clip = clipped ? clips.back() : ScreenRect{};
        if (!batches.empty()) {
            UiBatch& last = batches.back();
            bool sameClip = last.clipped == clipped &&
                            (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                          last.clip.width == clip.width && last.clip.height == clip.height));
            if (last.texture == texture && sameClip) return;
            if (last.count == 0) {
                last = {texture, clipped, clip, uint32_t(vertices.size()), 0};
                return;
            }
        }
        batches.push_back({texture, clipped, clip, uint32_t(vertices.size()), 0});
    }
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c, float mask) {
        if (x1 <= x0 || y1 <= y0) return;
        // uv v0 is the picture's top, which is the rectangle's top (y1) on screen.
        UiVertex a{{x0, y0}, {u0, v1}, c, mask}, b{{x1, y0}, {u1, v1}, c, mask};
        UiVertex d{{x0, y1}, {u0, v0}, c, mask}, e{{x1, y1}, {u1, v0}, c, mask};
        vertices.insert(vertices.end(), {a, b, e, a, e, d});
        batches.back().count += 6;
    }
};

void slicedQuads(Builder& b, const UiCommand& c, const Texture& t) {
    const ScreenRect& r = c.rect;
    const SliceBorder& s = c.border;
    // Borders wider than the rectangle shrink together so that the corners never overlap.
    float sx = s.left + s.right > r.width ? r.width / (s.left + s.right) : 1.0f;
    float sy = s.top + s.bottom > r.height ? r.height / (s.top + s.bottom) : 1.0f;
    const float xs[4] = {r.x, r.x + s.left * sx, r.right() - s.right * sx, r.right()};
    const float ys[4] = {r.y, r.y + s.bottom * sy, r.top() - s.top * sy, r.top()};
    const float tw = float(std::max(t.width(), 1)), th = float(std::max(t.height(), 1));
    const float us[4] = {0, s.left / tw, 1 - s.right / tw, 1};
    const float vs[4] = {1, 1 - s.bottom / th, s.top / th, 0};  // v runs top down, y bottom up
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) b.quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j], c.color, 0);
}

}  // namespace

void buildUi(const UiDrawList& list, const UiResources& resources, std::vector<UiVertex>& vertices,
             std::vector<UiBatch>& batches) {
    vertices.clear();
    batches.clear();
    Builder b{vertices, batches, {}};
    std::vector<GlyphQuad> glyphs;
    for (const UiCommand& c : list.commands()) {
        switch (c.kind) {
        case UiCommand::Kind::PushClip:
            if (!finite(c.rect)) b.clips.push_back(b.clips.empty() ? ScreenRect{} : b.clips.back());
            else b.clips.push_back(b.clips.empty() ? c.rect : intersect(b.clips.back(), c.rect));
            break;
        case UiCommand::Kind::PopClip:
            if (!b.clips.empty()) b.clips.pop_back();
            break;
        case UiCommand::Kind::Rect: {
            if (!finite(c.rect)) break;
            const Texture* t = resources.texture(c.texture);
            b.use(t);
            if (t && c.border.any()) slicedQuads(b, c, *t);
            else b.quad(c.rect.x, c.rect.y, c.rect.right(), c.rect.top(), c.uv.u0, c.uv.v0, c.uv.u1, c.uv.v1, c.color, 0);
            break;
        }
        case UiCommand::Kind::Text: {
            const UiTextRun& text = list.texts()[c.text];
            Font* font = resources.font(text.font);
            if (!font || !finite(text.rect)) break;
            glyphs.clear();
            font->layout(text, glyphs);
            b.use(font->atlas().texture());
            for (const GlyphQuad& g : glyphs)
                b.quad(g.rect.x, g.rect.y, g.rect.right(), g.rect.top(), g.uv.u0, g.uv.v0, g.uv.u1, g.uv.v1, text.color, 1);
            break;
        }
        }
    }
    while (!batches.empty() && batches.back().count == 0) batches.pop_back();
}

}  // namespace leaprun
