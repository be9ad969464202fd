/*
 * Packs glyph pictures into square coverage textures, with the packer and the texture kept at one
 * size. The texture itself is made when first asked for.
 */
#include "platform/render/glyph_atlas.h"

#include <algorithm>
#include <vector>

namespace leaprun {

GlyphAtlas::GlyphAtlas(int size, int largest)
    : packer_(std::clamp(size, 64, 4096)), largest_(std::clamp(largest, packer_.size(), 4096)) {}

std::optional<AtlasSlot> GlyphAtlas::allocate(int width, int height) { return packer_.allocate(width, height); }

// Source rows lie pitch bytes apart and the texture wants them tight: with width 5 and pitch 8,
// row 2 is read from byte 16 and stored at 10.
void GlyphAtlas::upload(const AtlasSlot& slot, const uint8_t* pixels, int pitch) {
    if (slot.width <= 0 || slot.height <= 0 || !pixels) return;
    std::vector<uint8_t> packed(size_t(slot.width) * size_t(slot.height));
    for (int row = 0; row < slot.height; ++row)
        for (int col = 0; col < slot.width; ++col)
            packed[size_t(row) * size_t(slot.width) + size_t(col)] = pixels[row * pitch + col];
    if (Texture* t = texture()) t->updateAlphaMask(slot.x, slot.y, slot.width, slot.height, packed.data());
}

void GlyphAtlas::reset() { packer_.reset(); }

bool GlyphAtlas::grow() {
    if (size() * 2 > largest_) return false;
    packer_ = ShelfPacker(size() * 2);
    // The old texture no longer matches the packer's size.
    texture_.reset();
    return true;
}

Texture* GlyphAtlas::texture() {
    if (!texture_) texture_ = Texture::alphaMask(size(), size(), nullptr);
    return texture_.get();
}

}  // namespace leaprun
