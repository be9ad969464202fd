#pragma once
// Rasterised glyphs packed into one coverage texture in shelves, filled on demand as text needs them.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/render/shelf_packer.h"
#include "platform/render/texture.h"

namespace leaprun {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);

    // Room for a w x h picture (plus a one-pixel gutter against filtering bleed), or empty when full.
    std::optional<AtlasSlot> allocate(int width, int height);
    void upload(const AtlasSlot& slot, const uint8_t* pixels, int pitch);
    // Forgets every slot; the caller drops what it cached against them.
    void reset();

    int size() const { return packer_.size(); }
    Texture* texture();  // created on first use: needs a current GL context

private:
    ShelfPacker packer_;
    std::unique_ptr<Texture> texture_;
};

}  // namespace leaprun
