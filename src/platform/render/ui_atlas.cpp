#include "platform/render/ui_atlas.h"

#include <cmath>

#include "platform/render/renderer.h"

namespace leaprun {
namespace {

UvRect uvOf(const AtlasSlot& s, int pageSize) {
    const float k = 1.0f / float(pageSize);
    return {float(s.x) * k, float(s.y) * k, float(s.x + s.width) * k, float(s.y + s.height) * k};
}

// Each texel the mean of a 2 x 2 block (the last row or column repeated for an odd size), weighted by
// alpha so that the colour of transparent pixels does not darken soft edges.
std::vector<uint8_t> halved(int width, int height, const uint8_t* rgba) {
    const int w = (width + 1) / 2, h = (height + 1) / 2;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = rgba + (size_t(std::min(2 * y + dy, height - 1)) * size_t(width) +
                                               size_t(std::min(2 * x + dx, width - 1))) * 4;
                    const float a = p[3];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
                    sum[3] += a;
                }
            uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) o[c] = sum[3] > 0 ? uint8_t(std::lround(sum[c] / sum[3])) : 0;
            o[3] = uint8_t(std::lround(sum[3] / 4));
        }
    return out;
}

}  // namespace

UiAtlas::Page* UiAtlas::addPage() {
    if (int(pages_.size()) >= maxPages_) return nullptr;
    TextureId id = renderer_.addTexture(Texture::cleared(pageSize_, pageSize_));
    if (!id) return nullptr;
    pages_.push_back({id, ShelfPacker(pageSize_, kGutter)});
    return &pages_.back();
}

std::optional<UiAtlas::Place> UiAtlas::add(int width, int height, const uint8_t* rgba, bool newPage, int shrink) {
    if (!packs(width, height, shrink) || !rgba) return std::nullopt;
    shrink = shrink >= 4 ? 4 : shrink >= 2 ? 2 : 1;
    std::vector<uint8_t> small;
    for (int k = 1; k < shrink; k *= 2) {
        small = halved(width, height, rgba);
        width = (width + 1) / 2, height = (height + 1) / 2, rgba = small.data();
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (Page& page : pages_) {
            // The gutter on every side: the packer keeps it to the right and below only.
            if (auto slot = page.packer.allocate(width + kGutter, height + kGutter)) {
                const AtlasSlot inner{slot->x + kGutter, slot->y + kGutter, width, height};
                renderer_.updateTexture(page.texture, inner.x, inner.y, width, height, rgba);
                return Place{page.texture, uvOf(inner, pageSize_), shrink};
            }
        }
        if (!newPage || !addPage()) break;
    }
    full_ = true;
    return std::nullopt;
}

void UiAtlas::reset() {
    for (Page& page : pages_) page.packer.reset();
    white_.reset();
    full_ = false;
}

UiAtlas::Place UiAtlas::white() {
    if (!white_) {
        // Sampled at the middle of a 4 x 4 block, so filtering never reaches past its edge.
        const std::vector<uint8_t> block(4 * 4 * 4, 255);
        if (auto p = add(4, 4, block.data())) {
            const float mu = (p->uv.u0 + p->uv.u1) / 2, mv = (p->uv.v0 + p->uv.v1) / 2;
            white_ = Place{p->texture, {mu, mv, mu, mv}};
        } else {
            white_ = Place{};
        }
    }
    return *white_;
}

}  // namespace leaprun
