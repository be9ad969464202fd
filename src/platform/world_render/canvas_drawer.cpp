#include "platform/world_render/canvas_drawer.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/ui/picture.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_raw_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/world_render/world_renderer.h"

namespace leaprun {
namespace {

std::pair<HAlign, VAlign> alignmentOf(TextAlignment a) {
    const int i = static_cast<int>(a);
    static constexpr HAlign h[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    static constexpr VAlign v[] = {VAlign::Top, VAlign::Middle, VAlign::Bottom};
    return {h[i % 3], v[std::clamp(i / 3, 0, 2)]};
}

ScreenRect toScreen(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The keyboard and pad focus: a 4-unit outline in the collect colour of the stars round the button as
// drawn (squeezed while pressed, faded with its card), outside it so that the face and its label stay
// as they are.
void addFocusFrame(UiDrawList& ui, const ScreenRect& r, float scale, float alpha, const UiAtlas::Place& white) {
    const Color kStar{1, 0.92f, 0.016f, alpha};
    const float t = 4 * scale;
    ui.rect({r.x - t, r.top(), r.width + 2 * t, t}, kStar, white.texture, white.uv);
    ui.rect({r.x - t, r.y - t, r.width + 2 * t, t}, kStar, white.texture, white.uv);
    ui.rect({r.x - t, r.y, t, r.height}, kStar, white.texture, white.uv);
    ui.rect({r.right(), r.y, t, r.height}, kStar, white.texture, white.uv);
}

}  // namespace

UiAtlas::Place CanvasDrawer::place(const std::shared_ptr<Picture>& p, int shrink) {
    // A picture stored with at least the detail asked for serves; one asked for with more (a larger
    // screen) is stored again, and its old slot waits for the pages to start over.
    auto it = placed_.find(p.get());
    const bool known = it != placed_.end() && it->second.picture.lock() == p;
    if (known && it->second.place.shrink <= shrink) return it->second.place;
    // What a repack stores it at: the most detail asked for, not what a texture of its own has.
    const int asked = known ? std::min(it->second.asked, shrink) : shrink;
    const std::vector<uint8_t>& pixels = p->pixels();
    if (pixels.empty()) return {};  // its file has gone since it was read (logged)
    // The pages grow only for pictures alive: where dead ones (a scene's, after it went) hold the room,
    // the pages start over before the next frame, and this one draws from a texture of its own.
    const bool deadHoldRoom = std::any_of(placed_.begin(), placed_.end(), [](const auto& e) { return e.second.picture.expired(); });
    UiAtlas::Place at;
    if (auto packed = atlas_.add(p->width(), p->height(), pixels.data(), !deadHoldRoom, shrink)) at = *packed;
    else at = {own_(p), {}, 1};
    placed_[p.get()] = {p, at, asked};
    // The texture holds them now; a texture built anew reads the file again.
    p->releasePixels();
    return at;
}

// The pages start over with the pictures alive, before a frame is built, so no command of a frame
// points at a slot that has moved.
void CanvasDrawer::repack() {
    std::vector<std::pair<std::shared_ptr<Picture>, int>> alive;
    for (const auto& [key, entry] : placed_)
        if (auto p = entry.picture.lock()) alive.emplace_back(std::move(p), entry.asked);
    placed_.clear();
    atlas_.reset();
    // The largest first, which shelves pack best; then by name, so the same pictures pack alike.
    std::sort(alive.begin(), alive.end(), [](const auto& a, const auto& b) {
        const int ha = a.first->height() / a.second, hb = b.first->height() / b.second;
        return ha != hb ? ha > hb : a.first->name() < b.first->name();
    });
    for (const auto& [p, shrink] : alive) place(p, shrink);
}

void CanvasDrawer::picture(UiDrawList& out, const UiDrawEntry& e, const std::shared_ptr<Picture>& p, Color color) {
    const ScreenRect r = toScreen(e.drawRect);
    color = faded(color, e.alpha);
    if (!p) {
        const UiAtlas::Place white = atlas_.white();
        out.rect(r, color, white.texture, white.uv);
        return;
    }
    const PictureLayout& l = p->layout();
    // Screen pixels per picture pixel: the picture is painted at its own pixels per canvas unit.
    const float k = e.drawScale / l.pixelsPerUnit;
    const PictureEdges& o = l.outset;
    const ScreenRect drawn{r.x - float(o.left) * k, r.y - float(o.bottom) * k, r.width + float(o.left + o.right) * k,
                           r.height + float(o.top + o.bottom) * k};
    // Laid out at half its pixels or less (a screen half the size the pictures are painted for), a
    // picture keeps only a halved copy, at a quarter or less one halved twice; motions that enlarge it
    // for a moment do not change that.
    const float shown = e.scale / l.pixelsPerUnit;
    const int shrink = shown <= 0.25f + 1e-3f ? 4 : shown <= 0.5f + 1e-3f ? 2 : 1;
    const UiAtlas::Place at = place(p, shrink);
    if (!at.texture) return;
    const PictureEdges& b = l.border;
    const float t = float(at.shrink);  // picture pixels per texel
    const SliceBorder texels{float(b.left) / t, float(b.right) / t, float(b.top) / t, float(b.bottom) / t};
    if (b.any())
        out.sliced(drawn, color, at.texture, texels, k * t, at.uv);
    else
        out.rect(drawn, color, at.texture, at.uv);
}

FontId CanvasDrawer::fontFor(const std::string& file) {
    if (auto it = fonts_.find(file); it != fonts_.end()) return it->second;
    std::string error;
    FontId id = renderer_.loadFont(WorldRenderer::fontChain(file), error);
    if (!id) {
        // One face missing: try the text's own face alone, so that one bad fallback costs nothing.
        std::string own;
        id = renderer_.loadFont(file, own);
        Log::error("text: " + (id ? error : own));
    }
    fonts_[file] = id;  // a failure is remembered too, so the log says it once
    return id;
}

void CanvasDrawer::build(const World& world, UiDrawList& out) {
    out.clear();
    if (atlas_.full() && std::any_of(placed_.begin(), placed_.end(), [](const auto& e) { return e.second.picture.expired(); }))
        repack();
    const UiSystem* system = world.system<UiSystem>();
    const GameObject* framed = system && system->focus().framed() ? system->focus().framed()->gameObject() : nullptr;
    // Laying out reads the world only; the UI system's signature is not const.
    for (const UiDrawEntry& e : UiSystem::drawOrder(const_cast<World&>(world))) {
        if (!(e.alpha > 0)) continue;  // faded out, and its children with it
        GameObject* o = e.object;
        if (UiImage* image = o->getComponent<UiImage>(); image && image->isActiveAndEnabled())
            picture(out, e, image->shownPicture(), image->color);
        if (o == framed) addFocusFrame(out, toScreen(e.drawRect), e.drawScale, e.alpha, atlas_.white());
        if (UiRawImage* raw = o->getComponent<UiRawImage>(); raw && raw->isActiveAndEnabled())
            picture(out, e, raw->texture, raw->color);
        if (UiText* text = o->getComponent<UiText>(); text && text->isActiveAndEnabled() && !text->text.empty()) {
            auto font = text->shownFont();
            if (!font) continue;
            UiTextRun run;
            run.text = text->text;
            run.font = fontFor(font->file());
            run.size = text->fontSize * e.drawScale;
            run.color = faded(text->color, e.alpha);
            run.outlineColor = faded(text->outlineColor, e.alpha);
            run.outlineWidth = std::isfinite(text->outlineWidth) ? std::max(0.0f, text->outlineWidth) * e.drawScale : 0;
            run.rect = toScreen(e.drawRect);
            std::tie(run.hAlign, run.vAlign) = alignmentOf(text->alignment);
            run.wrap = text->wrap;
            out.text(std::move(run));
        }
    }
}

}  // namespace leaprun
