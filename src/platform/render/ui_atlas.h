#pragma once
// Small UI pictures packed into shared RGBA pages, so that a screen of widgets draws from a few textures
// instead of one each (every change of texture between widgets is a draw call). Pages are added as they
// fill, up to a limit; a picture too large to pack, or past the limit, keeps a texture of its own. Slots
// are not freed one by one: once the pages are full, the owner starts them over with the pictures still
// alive (reset, then add them again).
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
    static constexpr int kPageSize = 2048;  // texels a side
    static constexpr int kMaxSide = 512;    // larger pictures are not packed
    static constexpr int kMaxPages = 4;
    // Bilinear filtering reads a texel past the edge, and two when a picture is drawn at half its size.
    static constexpr int kGutter = 2;

    struct Place {
        TextureId texture = 0;
        UvRect uv;
    };

    explicit UiAtlas(Renderer& renderer, int pageSize = kPageSize, int maxPages = kMaxPages)
        : renderer_(renderer), pageSize_(pageSize), maxPages_(maxPages) {}

    // Packs and uploads a width x height RGBA picture (rows top first); empty when it is not packed
    // (too large, or no room in the pages there are and `newPage` false or the pages at their limit).
    std::optional<Place> add(int width, int height, const uint8_t* rgba, bool newPage = true);
    // An opaque white texel: plain-colour rectangles drawn from it join the pictures' batches.
    Place white();
    // Forgets every slot (the pages stay); places handed out before point at stale pixels.
    void reset();
    bool full() const { return full_; }  // a picture that would fit a page found no room
    bool packs(int width, int height) const {
        const int most = std::min(kMaxSide, pageSize_ - 2 * kGutter);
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
