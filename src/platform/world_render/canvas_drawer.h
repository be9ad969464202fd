#pragma once
// The canvases' widgets as a frame's UI draw list, in draw order and as drawn (moved, scaled and faded
// by their motions). Pictures come from the UI atlas, nine-sliced and reaching past their rectangles as
// their notes say, halved where the screen shows them at half their size or less; plain-colour images
// draw from the atlas's white texel, so they batch with the pictures; texts carry their outlines.
// Pictures the atlas does not take keep textures of their own.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/ui_draw_list.h"

namespace leaprun {

class Picture;
struct UiDrawEntry;

class CanvasDrawer {
public:
    // Gives a picture a texture of its own (the world renderer's, shared with the world's pictures).
    using OwnTexture = std::function<TextureId(const std::shared_ptr<Picture>&)>;

    CanvasDrawer(Renderer& renderer, OwnTexture ownTexture, int atlasPageSize = UiAtlas::kPageSize,
                 int atlasPages = UiAtlas::kMaxPages)
        : renderer_(renderer), atlas_(renderer, atlasPageSize, atlasPages), own_(std::move(ownTexture)) {}

    void build(const World& world, UiDrawList& out);
    const UiAtlas& atlas() const { return atlas_; }

private:
    // Where a picture is drawn from, stored at 1 / `shrink` of its pixels along each side (1, 2 or 4).
    UiAtlas::Place place(const std::shared_ptr<Picture>& picture, int shrink);
    void repack();
    void picture(UiDrawList& out, const UiDrawEntry& e, const std::shared_ptr<Picture>& picture, Color color);
    FontId fontFor(const std::string& file);

    struct Placed {
        std::weak_ptr<Picture> picture;
        UiAtlas::Place place;
        int asked = 1;  // the smallest shrink drawing has asked for
    };
    Renderer& renderer_;
    UiAtlas atlas_;
    OwnTexture own_;
    std::unordered_map<const Picture*, Placed> placed_;
    std::unordered_map<std::string, FontId> fonts_;
};

}  // namespace leaprun
