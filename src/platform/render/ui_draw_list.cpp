/*
 * Records one frame's drawing calls as commands in call order; text runs go into a second list,
 * which text commands point into by index.
 */
#include "platform/render/ui_draw_list.h"

#include <cmath>

namespace leaprun {

void UiDrawList::clear() {
    commands_.clear();
    texts_.clear();
}

void UiDrawList::rect(const ScreenRect& r, Color color, TextureId texture, const UvRect& uv) {
    UiCommand c;
    c.rect = r;
    c.color = color;
    c.texture = texture;
    c.uv = uv;
    commands_.push_back(c);
}

void UiDrawList::sliced(const ScreenRect& r, Color color, TextureId texture, const SliceBorder& border, float borderScale,
                        const UvRect& uv) {
    UiCommand c;
    c.rect = r;
    c.color = color;
    c.texture = texture;
    c.uv = uv;
    c.border = border;
    // A zero, negative, infinite or NaN scale becomes 1, so a command holds a usable positive one.
    c.borderScale = std::isfinite(borderScale) && borderScale > 0 ? borderScale : 1;
    commands_.push_back(c);
}

void UiDrawList::text(UiTextRun text) {
    UiCommand c;
    c.kind = UiCommand::Kind::Text;
    c.rect = text.rect;
    // The index is taken before the push, so the first run gets 0. It stays right because clear
    // empties both lists together.
    c.text = texts_.size();
    texts_.push_back(std::move(text));
    commands_.push_back(c);
}

void UiDrawList::pushClip(const ScreenRect& r) {
    UiCommand c;
    c.kind = UiCommand::Kind::PushClip;
    c.rect = r;
    commands_.push_back(c);
}

void UiDrawList::popClip() {
    UiCommand c;
    c.kind = UiCommand::Kind::PopClip;
    commands_.push_back(c);
}

}  // namespace leaprun
