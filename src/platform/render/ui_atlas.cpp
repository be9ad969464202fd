#include "platform/render/ui_atlas.h"

#include "platform/render/renderer.h"

namespace leaprun {
namespace {

UvRect uvOf(const AtlasSlot& s, int pageSize) {
    const float k = 1.0f / float(pageSize);
    return {float(s.x) * k, float(s.y) * k, float(s.x + s.width) * k, float(s.y + s.height) * k};
}

}  // namespace

UiAtlas::Page* UiAtlas::addPage() {
    if (int(pages_.size()) >= maxPages_) return nullptr;
    const std::vector<uint8_t> clear(size_t(pageSize_) * size_t(pageSize_) * 4, 0);
    TextureId id = renderer_.addTexture(Texture::fromRgba(pageSize_, pageSize_, clear.data()));
    if (!id) return nullptr;
    pages_.push_back({id, ShelfPacker(pageSize_, kGutter)});
    return &pages_.back();
}

std::optional<UiAtlas::Place> UiAtlas::add(int width, int height, const uint8_t* rgba, bool newPage) {
    if (!packs(width, height) || !rgba) return std::nullopt;
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (Page& page : pages_) {
            // The gutter on every side: the packer keeps it to the right and below only.
            if (auto slot = page.packer.allocate(width + kGutter, height + kGutter)) {
                const AtlasSlot inner{slot->x + kGutter, slot->y + kGutter, width, height};
                renderer_.updateTexture(page.texture, inner.x, inner.y, width, height, rgba);
                return Place{page.texture, uvOf(inner, pageSize_)};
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
