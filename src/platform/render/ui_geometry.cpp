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

// One command's geometry before batching: its texture, the clip in force, its vertices and the screen
// area they cover.
struct Piece {
    const Texture* texture = nullptr;
    int clip = -1;                 // index into Builder::clipRects; -1 for none
    uint32_t first = 0, count = 0;  // in Builder::scratch
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    int depth = 0;

    bool overlaps(const Piece& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Builder {
    std::vector<UiVertex> scratch;
    std::vector<Piece> pieces;
    std::vector<ScreenRect> clipRects;
    std::vector<int> clipStack;

    void begin(const Texture* texture) {
        Piece p;
        p.texture = texture;
        p.clip = clipStack.empty() ? -1 : clipStack.back();
        p.first = uint32_t(scratch.size());
        pieces.push_back(p);
    }
    void end() {
        if (pieces.back().count == 0) pieces.pop_back();
    }
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c, float mask) {
        if (x1 <= x0 || y1 <= y0) return;
        // uv v0 is the picture's top, which is the rectangle's top (y1) on screen.
        UiVertex a{{x0, y0}, {u0, v1}, c, mask}, b{{x1, y0}, {u1, v1}, c, mask};
        UiVertex d{{x0, y1}, {u0, v0}, c, mask}, e{{x1, y1}, {u1, v0}, c, mask};
        scratch.insert(scratch.end(), {a, b, e, a, e, d});
        Piece& p = pieces.back();
        p.count += 6;
        p.x0 = std::min(p.x0, x0), p.y0 = std::min(p.y0, y0), p.x1 = std::max(p.x1, x1), p.y1 = std::max(p.y1, y1);
    }
};

void slicedQuads(Builder& b, const UiCommand& c, const Texture& t) {
    const ScreenRect& r = c.rect;
    const SliceBorder& s = c.border;
    const float k = c.borderScale;
    // Borders wider than the rectangle shrink together so that the corners never overlap.
    const float sx = (s.left + s.right) * k > r.width ? r.width / ((s.left + s.right) * k) : 1.0f;
    const float sy = (s.top + s.bottom) * k > r.height ? r.height / ((s.top + s.bottom) * k) : 1.0f;
    const float xs[4] = {r.x, r.x + s.left * k * sx, r.right() - s.right * k * sx, r.right()};
    const float ys[4] = {r.y, r.y + s.bottom * k * sy, r.top() - s.top * k * sy, r.top()};
    // Borders are in texels of the picture, which may be a part of the texture (an atlas slot).
    const float du = 1.0f / float(std::max(t.width(), 1)), dv = 1.0f / float(std::max(t.height(), 1));
    const UvRect& uv = c.uv;
    const float us[4] = {uv.u0, uv.u0 + s.left * du, uv.u1 - s.right * du, uv.u1};
    const float vs[4] = {uv.v1, uv.v1 - s.bottom * dv, uv.v0 + s.top * dv, uv.v0};  // v runs top down, y bottom up
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) b.quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j], c.color, 0);
}

// Draw order only matters where pieces overlap. Within a run under one clip, each piece gets a depth
// one above the deepest earlier piece it overlaps in another texture (the same as one in its own, which
// a batch keeps in order), and pieces go out by depth, then texture: widgets that do not overlap share
// a draw whatever lies between them in the list.
std::vector<size_t> drawSequence(std::vector<Piece>& pieces) {
    size_t runStart = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && pieces[i].clip != pieces[i - 1].clip) runStart = i;
        Piece& p = pieces[i];
        p.depth = 0;
        for (size_t j = runStart; j < i; ++j)
            if (pieces[j].overlaps(p)) p.depth = std::max(p.depth, pieces[j].depth + (pieces[j].texture != p.texture ? 1 : 0));
    }
    std::vector<size_t> order(pieces.size()), runOf(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) order[i] = i;
    for (size_t i = 0; i < pieces.size(); ++i) runOf[i] = i > 0 && pieces[i].clip == pieces[i - 1].clip ? runOf[i - 1] : i;
    auto key = [&](const Piece& p) { return p.texture ? p.texture->handle() : 0u; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (runOf[a] != runOf[b]) return runOf[a] < runOf[b];
        if (pieces[a].depth != pieces[b].depth) return pieces[a].depth < pieces[b].depth;
        return key(pieces[a]) < key(pieces[b]);
    });
    return order;
}

}  // namespace

void buildUi(const UiDrawList& list, const UiResources& resources, std::vector<UiVertex>& vertices,
             std::vector<UiBatch>& batches) {
    vertices.clear();
    batches.clear();
    Builder b;
    std::vector<GlyphQuad> glyphs;
    for (const UiCommand& c : list.commands()) {
        switch (c.kind) {
        case UiCommand::Kind::PushClip: {
            const ScreenRect outer = b.clipStack.empty() ? ScreenRect{} : b.clipRects[size_t(b.clipStack.back())];
            if (!finite(c.rect)) b.clipRects.push_back(outer);
            else b.clipRects.push_back(b.clipStack.empty() ? c.rect : intersect(outer, c.rect));
            b.clipStack.push_back(int(b.clipRects.size()) - 1);
            break;
        }
        case UiCommand::Kind::PopClip:
            if (!b.clipStack.empty()) b.clipStack.pop_back();
            break;
        case UiCommand::Kind::Rect: {
            if (!finite(c.rect)) break;
            const Texture* t = resources.texture(c.texture);
            b.begin(t);
            if (t && c.border.any()) slicedQuads(b, c, *t);
            else b.quad(c.rect.x, c.rect.y, c.rect.right(), c.rect.top(), c.uv.u0, c.uv.v0, c.uv.u1, c.uv.v1, c.color, 0);
            b.end();
            break;
        }
        case UiCommand::Kind::Text: {
            const UiTextRun& text = list.texts()[c.text];
            Font* font = resources.font(text.font);
            if (!font || !finite(text.rect)) break;
            glyphs.clear();
            const uint32_t generation = font->atlasGeneration();
            font->layout(text, glyphs);
            if (font->atlasGeneration() != generation) {
                vertices.clear();
                batches.clear();
                return;
            }
            b.begin(font->atlas().texture());
            for (const GlyphQuad& g : glyphs)
                b.quad(g.rect.x, g.rect.y, g.rect.right(), g.rect.top(), g.uv.u0, g.uv.v0, g.uv.u1, g.uv.v1,
                       g.outline ? text.outlineColor : text.color, 1);
            b.end();
            break;
        }
        }
    }
    vertices.reserve(b.scratch.size());
    for (size_t i : drawSequence(b.pieces)) {
        const Piece& p = b.pieces[i];
        const bool clipped = p.clip >= 0;
        const ScreenRect clip = clipped ? b.clipRects[size_t(p.clip)] : ScreenRect{};
        if (batches.empty() || batches.back().texture != p.texture || batches.back().clipped != clipped ||
            (clipped && (batches.back().clip.x != clip.x || batches.back().clip.y != clip.y ||
                         batches.back().clip.width != clip.width || batches.back().clip.height != clip.height)))
            batches.push_back({p.texture, clipped, clip, uint32_t(vertices.size()), 0});
        vertices.insert(vertices.end(), b.scratch.begin() + p.first, b.scratch.begin() + p.first + p.count);
        batches.back().count += p.count;
    }
}

}  // namespace leaprun
