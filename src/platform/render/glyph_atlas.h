#pragma once
// Rasterised glyphs packed into one coverage texture in shelves (rows of equal height), filled on
// demand as text needs them. Glyph pictures are small and of few heights, which shelves pack well.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/render/texture.h"

namespace leaprun {

struct AtlasSlot {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, y from the texture's top row
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);

    // Room for a w x h picture (plus a one-pixel gutter against filtering bleed), or empty when full.
    std::optional<AtlasSlot> allocate(int width, int height);
    void upload(const AtlasSlot& slot, const uint8_t* pixels, int pitch);
    // Forgets every slot; the caller drops what it cached against them.
    void reset();

    int size() const { return size_; }
    Texture* texture();  // created on first use: needs a current GL context

private:
    struct Shelf {
        int y, height, nextX;
    };
    int size_;
    int nextShelfY_ = 0;
    std::vector<Shelf> shelves_;
    std::unique_ptr<Texture> texture_;
};

}  // namespace leaprun
