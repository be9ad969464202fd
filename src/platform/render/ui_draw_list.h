#pragma once
// The UI of one frame, in pixels with the origin at the bottom left (the pointer's frame), drawn in
// the order given on top of the world. Widgets (panels, images, buttons, sliders) are built from these
// rectangles and text runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace leaprun {

using TextureId = uint32_t;
using FontId = uint32_t;

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    float right() const { return x + width; }
    float top() const { return y + height; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// Texture coordinates: (u0, v0) the picture's top-left corner, (u1, v1) its bottom-right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Border widths in picture pixels for nine-slice panels and buttons: corners keep their size, edges
// stretch one way, the centre both.
struct SliceBorder {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool any() const { return left > 0 || right > 0 || top > 0 || bottom > 0; }
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct UiTextRun {
    std::string text;  // UTF-8; '\n' breaks lines
    FontId font = 0;
    float size = 24;   // pixels from one baseline to the next
    Color color = Color::white();
    ScreenRect rect;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false; // break lines that would leave the rect's width
    Color outlineColor = Color::black();
    float outlineWidth = 0;  // pixels of outline around every glyph, drawn under the text; 0 for none
};

struct UiCommand {
    enum class Kind { Rect, Text, PushClip, PopClip };
    Kind kind = Kind::Rect;
    ScreenRect rect;
    Color color = Color::white();
    TextureId texture = 0;
    UvRect uv;           // the picture's part of the texture (an atlas slot)
    SliceBorder border;  // in picture pixels; zero for a plain stretched picture
    float borderScale = 1;  // screen pixels per picture pixel of the border
    size_t text = 0;     // index into texts()
};

class UiDrawList {
public:
    void clear();
    // A plain or pictured rectangle (picture stretched over it, tinted by colour).
    void rect(const ScreenRect& r, Color color, TextureId texture = 0, const UvRect& uv = {});
    // A nine-slice picture: `border` in picture pixels, drawn at `borderScale` screen pixels to one;
    // `uv` is the picture's part of the texture.
    void sliced(const ScreenRect& r, Color color, TextureId texture, const SliceBorder& border, float borderScale = 1,
                const UvRect& uv = {});
    void text(UiTextRun text);
    // Drawing after pushClip is cut to the rectangle (intersected with any clip around it).
    void pushClip(const ScreenRect& r);
    void popClip();

    const std::vector<UiCommand>& commands() const { return commands_; }
    const std::vector<UiTextRun>& texts() const { return texts_; }

private:
    std::vector<UiCommand> commands_;
    std::vector<UiTextRun> texts_;
};

}  // namespace leaprun
