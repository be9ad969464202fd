#include "platform/render/glyph_atlas.h"

#include <vector>

namespace leaprun {

GlyphAtlas::GlyphAtlas(int size) : size_(std::clamp(size, 64, 4096)) {}

std::optional<AtlasSlot> GlyphAtlas::allocate(int width, int height) {
    if (width <= 0 || height <= 0) return AtlasSlot{0, 0, 0, 0};
    const int w = width + 1, h = height + 1;
    if (w > size_ || h > size_) return std::nullopt;
    // The lowest shelf that fits without wasting more than a third of its height.
    for (Shelf& s : shelves_)
        if (h <= s.height && h * 3 >= s.height * 2 && s.nextX + w <= size_) {
            AtlasSlot slot{s.nextX, s.y, width, height};
            s.nextX += w;
            return slot;
        }
    if (nextShelfY_ + h > size_) return std::nullopt;
    shelves_.push_back({nextShelfY_, h, w});
    AtlasSlot slot{0, nextShelfY_, width, height};
    nextShelfY_ += h;
    return slot;
}

void GlyphAtlas::upload(const AtlasSlot& slot, const uint8_t* pixels, int pitch) {
    if (slot.width <= 0 || slot.height <= 0 || !pixels) return;
    std::vector<uint8_t> packed(size_t(slot.width) * size_t(slot.height));
    for (int row = 0; row < slot.height; ++row)
        for (int col = 0; col < slot.width; ++col)
            packed[size_t(row) * size_t(slot.width) + size_t(col)] = pixels[row * pitch + col];
    if (Texture* t = texture()) t->updateAlphaMask(slot.x, slot.y, slot.width, slot.height, packed.data());
}

void GlyphAtlas::reset() {
    shelves_.clear();
    nextShelfY_ = 0;
}

Texture* GlyphAtlas::texture() {
    if (!texture_) texture_ = Texture::alphaMask(size_, size_, nullptr);
    return texture_.get();
}

}  // namespace leaprun
