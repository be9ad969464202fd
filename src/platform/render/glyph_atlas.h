#pragma once
// Rasterised glyphs packed into one coverage texture in shelves, filled on demand as text needs them.
// It starts small and doubles as text needs room, up to its largest size, so that a screen of a few
// labels does not hold a texture sized for a page of Chinese text.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/render/shelf_packer.h"
#include "platform/render/texture.h"

namespace leaprun {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 256, int largest = 1024);

    // Room for a w x h picture (plus a one-pixel gutter against filtering bleed), or empty when full.
    std::optional<AtlasSlot> allocate(int width, int height);
    void upload(const AtlasSlot& slot, const uint8_t* pixels, int pitch);
    // Forgets every slot; the caller drops what it cached against them.
    void reset();
    // Doubles the size, forgetting every slot and the texture (a larger one is made on next use), or
    // false at the largest size.
    bool grow();

    int size() const { return packer_.size(); }
    Texture* texture();  // created on first use: needs a current GL context

private:
    ShelfPacker packer_;
    int largest_;
    std::unique_ptr<Texture> texture_;
};

}  // namespace leaprun
