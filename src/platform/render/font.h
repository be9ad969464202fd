#pragma once
// TrueType/OpenType faces through FreeType, with their glyphs cached in a GlyphAtlas per pixel size.
// A font is a chain of faces: each character comes from the first face that has it, so a Latin face
// followed by a CJK one covers both "Reward for success" and "关卡 12". Lays out UTF-8 text (line
// breaks, optional wrapping, alignment in a rectangle) into textured quads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/glyph_atlas.h"
#include "platform/render/ui_draw_list.h"

namespace leaprun {

struct GlyphQuad {
    ScreenRect rect;
    UvRect uv;
    bool outline = false;  // the glyph's outline, drawn in the outline colour under the glyphs
};

class Font {
public:
    // Null with a reason for a missing or unreadable font file. Line metrics come from the first face.
    static std::unique_ptr<Font> load(const std::vector<std::string>& paths, std::string& error);
    static std::unique_ptr<Font> load(const std::string& path, std::string& error) {
        return load(std::vector<std::string>{path}, error);
    }
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool hasGlyph(char32_t codepoint) const;  // in any of its faces
    // Sizes are the distance from one baseline to the next in pixels; this is that distance as the
    // face's whole-pixel rendering gives it (within a pixel of `size`).
    float lineHeight(float size) const;
    // Width and height of the laid-out text; wrapWidth 0 wraps nothing.
    Vec2 measure(std::string_view text, float size, float wrapWidth = 0);
    // Appends the quads of `text` placed in its rect: with an outline width, the outlines of all its
    // glyphs first, then the glyphs, so no outline covers a neighbouring letter.
    void layout(const UiTextRun& text, std::vector<GlyphQuad>& out);

    GlyphAtlas& atlas() { return atlas_; }
    // Grows when the atlas filled up and was cleared: quads made before then point at stale slots.
    uint32_t atlasGeneration() const { return generation_; }

private:
    struct Glyph {
        AtlasSlot slot;
        float bearingX = 0, bearingY = 0, advance = 0;
        bool drawn = false;  // false when it would not fit even in an empty atlas
    };
    struct Placed {
        char32_t codepoint;
        uint32_t face, index;
        float penX;
    };
    struct Line {
        std::vector<Placed> glyphs;
        float width = 0;
    };
    struct Impl;

    explicit Font(std::unique_ptr<Impl> impl);
    int pixelSize(float size) const;
    // `outline`: the glyph stroked that many quarter pixels outwards (0: the glyph itself).
    const Glyph* glyph(uint32_t face, uint32_t index, int pixels, int outline = 0);
    std::vector<Line> breakLines(std::string_view text, int pixels, float wrapWidth);

    std::unique_ptr<Impl> impl_;
    GlyphAtlas atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    uint32_t generation_ = 0;
};

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace leaprun
