#pragma once
// Small UI pictures packed into shared RGBA pages, so that a screen of widgets draws from a few textures
// instead of one each (every change of texture between widgets is a draw call). Pages are added as they
// fill, up to a limit; a picture too large to pack, or past the limit, keeps a texture of its own. Slots
// are not freed one by one: once the pages are full, the owner starts them over with the pictures still
// alive (reset, then add them again). A picture shown at half its size or less may be stored halved
// (averaged 2 x 2), or halved twice: a quarter of the memory each time, and filtered better than
// bilinear sampling at that size.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/shelf_packer.h"
#include "platform/render/ui_draw_list.h"

namespace leaprun {

class Renderer;

class UiAtlas {
public:
    static constexpr int kPageSize = 1024;  // texels a side: 4 MiB, added one at a time as pictures need room
    static constexpr int kMaxSide = 512;    // larger pictures are not packed
    static constexpr int kMaxPages = 4;
    // Bilinear filtering reads a texel past the edge, and two when a picture is drawn at half its size.
    static constexpr int kGutter = 2;

    struct Place {
        TextureId texture = 0;
        UvRect uv;
        int shrink = 1;  // picture pixels per texel along each side: 1, 2 or 4
    };

    explicit UiAtlas(Renderer& renderer, int pageSize = kPageSize, int maxPages = kMaxPages)
        : renderer_(renderer), pageSize_(pageSize), maxPages_(maxPages) {}

    // Packs and uploads a width x height RGBA picture (rows top first), halved once for a `shrink` of 2
    // and twice for 4;
    // empty when it is not packed (too large, or no room in the pages there are and `newPage` false or
    // the pages at their limit).
    std::optional<Place> add(int width, int height, const uint8_t* rgba, bool newPage = true, int shrink = 1);
    // An opaque white texel: plain-colour rectangles drawn from it join the pictures' batches.
    Place white();
    // Forgets every slot (the pages stay); places handed out before point at stale pixels.
    void reset();
    bool full() const { return full_; }  // a picture that would fit a page found no room
    bool packs(int width, int height, int shrink = 1) const {
        const int most = std::min(kMaxSide, pageSize_ - 2 * kGutter) * std::clamp(shrink, 1, 4);
        return width > 0 && height > 0 && width <= most && height <= most;
    }
    int pages() const { return int(pages_.size()); }

private:
    struct Page {
        TextureId texture;
        ShelfPacker packer;
    };
    Page* addPage();

    Renderer& renderer_;
    int pageSize_, maxPages_;
    std::vector<Page> pages_;
    std::optional<Place> white_;
    bool full_ = false;
};

}  // namespace leaprun
