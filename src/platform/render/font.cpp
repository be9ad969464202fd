/*
 * Turns UTF-8 text into textured quads with FreeType. measure() and layout() both go through
 * breakLines(), which decodes the text, picks a face for each character and assigns pen positions;
 * layout() then places the lines in the rectangle and emits quads. glyph() renders a glyph into
 * the atlas at first use and caches it under face, index, pixel size and outline. A full atlas
 * empties that cache and raises generation_, so neither a Glyph pointer nor a laid-out quad may be
 * kept past that point.
 */
#include "platform/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "platform/core/log.h"

namespace leaprun {

// A malformed sequence gives U+FFFD and moves on by one byte, so the next valid character is still
// found. The bytes E2 82 AC decode as 2, then 2 << 6 | 2 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end of the text: E2 82 alone gives two U+FFFD, as
        // 82 cannot start a character either.
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are as malformed as a broken sequence.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, which lies under kMin[1] = 0x80, so it is refused.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    std::vector<FT_Face> faces;
    std::vector<int> currentPixels;
    ~Impl() {
        // FT_Done_FreeType() also releases faces still open, so the library has to go last.
        if (stroker) FT_Stroker_Done(stroker);
        for (FT_Face f : faces) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }
    FT_Face sized(uint32_t face, int pixels) {
        // A face has one active size at a time. The stored 0 never equals a size in use, as
        // callers stop when pixelSize() gives 0, so the first use sets it.
        if (currentPixels[face] != pixels) {
            FT_Set_Pixel_Sizes(faces[face], 0, FT_UInt(pixels));
            currentPixels[face] = pixels;
        }
        return faces[face];
    }
    // The first face that has the character; the first face's missing-glyph box when none has it.
    std::pair<uint32_t, uint32_t> find(char32_t cp) const {
        for (uint32_t f = 0; f < faces.size(); ++f)
            if (FT_UInt index = FT_Get_Char_Index(faces[f], FT_ULong(cp))) return {f, index};
        return {0, 0};
    }
};

std::unique_ptr<Font> Font::load(const std::vector<std::string>& paths, std::string& error) {
    if (paths.empty()) {
        error = "no font file given";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    for (const std::string& path : paths) {
        FT_Face face = nullptr;
        if (FT_Error e = FT_New_Face(impl->library, path.c_str(), 0, &face); e != 0) {
            error = str("cannot load font ", path, " (FreeType error ", int(e), ")");
            return nullptr;
        }
        // Handed to Impl before the next check, so that an early return still frees the face.
        impl->faces.push_back(face);
        impl->currentPixels.push_back(0);
        if (!(face->face_flags & FT_FACE_FLAG_SCALABLE)) {
            error = "font " + path + " is not scalable";
            return nullptr;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    }
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

bool Font::hasGlyph(char32_t codepoint) const { return impl_->find(codepoint).second != 0; }

// The pixel size to ask of FreeType, or 0 when nothing can be drawn. With 1000 units per em and a
// height of 1200, size 24 gives 24 * 0.833 + 0.5 = 20.5, cut to 20.
int Font::pixelSize(float size) const {
    if (!std::isfinite(size) || size < 1.0f) return 0;
    // `size` is the distance from one baseline to the next; the face's em is a fixed part of that.
    const FT_Face face = impl_->faces[0];
    const float emPerLine = face->height > 0 ? float(face->units_per_EM) / float(face->height) : 1.0f;
    // Capped before the conversion, as a huge float does not fit an int.
    return std::clamp(int(std::min(size, 512.0f) * emPerLine + 0.5f), 1, 256);
}

float Font::lineHeight(float size) const {
    int pixels = pixelSize(size);
    if (pixels == 0) return 0;
    return float(impl_->sized(0, pixels)->size->metrics.height) / 64.0f;
}

namespace {

// A glyph's outline: the glyph grown by `quarters` quarter pixels all round, rendered. The caller frees
// it with FT_Done_Glyph.
FT_BitmapGlyph strokedGlyph(FT_Library library, FT_Stroker& stroker, FT_GlyphSlot slot, int quarters) {
    if (!stroker && FT_Stroker_New(library, &stroker) != 0) return nullptr;
    // The radius is in 1/64 pixel, so a quarter pixel is 16.
    FT_Stroker_Set(stroker, FT_Fixed(quarters) * 16, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(slot, &g) != 0) return nullptr;
    // The false picks the outside border; each true frees the glyph that is replaced. On failure g
    // still holds a glyph, which is freed here.
    if (FT_Glyph_StrokeBorder(&g, stroker, false, true) != 0 || FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(g);
        return nullptr;
    }
    return reinterpret_cast<FT_BitmapGlyph>(g);
}

}  // namespace

const Font::Glyph* Font::glyph(uint32_t face, uint32_t index, int pixels, int outline) {
    // Kept to 8 bits, as a larger value would run into the face bits of the key.
    outline = std::clamp(outline, 0, 255);
    const uint64_t key = (uint64_t(face) << 56) | (uint64_t(outline) << 48) | (uint64_t(pixels) << 32) | index;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    FT_Face f = impl_->sized(face, pixels);
    // The stroker works on the vector outline, so an outlined glyph is loaded without rendering
    // and without embedded bitmaps. A failure is not cached and is tried again at the next call.
    if (FT_Load_Glyph(f, index, outline > 0 ? FT_LOAD_NO_BITMAP : FT_LOAD_RENDER) != 0) return nullptr;
    FT_GlyphSlot g = f->glyph;
    FT_BitmapGlyph stroked = outline > 0 ? strokedGlyph(impl_->library, impl_->stroker, g, outline) : nullptr;
    if (outline > 0 && !stroked) return nullptr;
    const FT_Bitmap& bm = stroked ? stroked->bitmap : g->bitmap;
    Glyph out;
    out.bearingX = float(stroked ? stroked->left : g->bitmap_left);
    out.bearingY = float(stroked ? stroked->top : g->bitmap_top);
    out.advance = float(g->advance.x) / 64.0f;
    auto slot = atlas_.allocate(int(bm.width), int(bm.rows));
    if (!slot) {
        // Full: a larger atlas, or at the largest the same one started over. Either way every glyph is
        // drawn again; callers notice by the generation and lay out their text again.
        if (!atlas_.grow()) {
            atlas_.reset();
            Log::warning("font: glyph atlas full, cleared");
        }
        glyphs_.clear();
        ++generation_;
        slot = atlas_.allocate(int(bm.width), int(bm.rows));
    }
    // A glyph that still finds no room is cached undrawn; its advance keeps the spacing of the
    // text.
    if (slot) {
        out.slot = *slot;
        out.drawn = true;
        const uint8_t* rows = bm.buffer;
        // A negative pitch stores rows bottom first.
        if (bm.pitch < 0 && rows) rows += ptrdiff_t(-bm.pitch) * ptrdiff_t(bm.rows - 1);
        atlas_.upload(*slot, rows, bm.pitch);
    }
    // Only now, as bm refers to the stroked glyph's bitmap until the upload is done.
    if (stroked) FT_Done_Glyph(reinterpret_cast<FT_Glyph>(stroked));
    return &glyphs_.emplace(key, out).first->second;
}

// Pen positions start at 0 in each line, and a wrapWidth of 0 or less turns wrapping off. The
// result has at least one line, even for empty text.
std::vector<Font::Line> Font::breakLines(std::string_view text, int pixels, float wrapWidth) {
    std::vector<Line> lines(1);
    size_t breakAt = SIZE_MAX;  // position in the current line before which it may break
    float pen = 0;
    Placed previous{0, 0, 0, 0};
    for (char32_t cp : decodeUtf8(text)) {
        if (cp == U'\n') {
            lines.back().width = pen;
            lines.emplace_back();
            pen = 0;
            previous = {};
            breakAt = SIZE_MAX;
            continue;
        }
        if (cp == U'\r') continue;
        auto [face, index] = impl_->find(cp);
        const Glyph* g = glyph(face, index, pixels);
        if (!g) continue;
        if (previous.index && previous.face == face && FT_HAS_KERNING(impl_->faces[face])) {
            FT_Vector k{};
            FT_Get_Kerning(impl_->sized(face, pixels), previous.index, index, FT_KERNING_DEFAULT, &k);
            pen += float(k.x) / 64.0f;
        }
        const bool cjk = cp >= 0x2E80;  // CJK text may break between any two characters
        Line& line = lines.back();
        // A space never starts a new line; it may hang past the width instead.
        if (wrapWidth > 0 && pen + g->advance > wrapWidth && !line.glyphs.empty() && cp != U' ') {
            // Without a place to break, the line is cut right before this character. With advances
            // of 10 and a width of 50, "ab cdef" overflows at e: breakAt is 3 and shift 30, so c
            // and d move to 0 and 10, e follows at 20, and the first line, without its space, is
            // 20 wide.
            size_t cut = breakAt != SIZE_MAX && breakAt > 0 ? breakAt : line.glyphs.size();
            float shift = cut < line.glyphs.size() ? line.glyphs[cut].penX : pen;
            Line next;
            for (size_t i = cut; i < line.glyphs.size(); ++i) {
                Placed p = line.glyphs[i];
                p.penX -= shift;
                next.glyphs.push_back(p);
            }
            line.glyphs.resize(cut);
            line.width = shift;
            // Spaces left at the end of a broken line take no room.
            while (!line.glyphs.empty() && line.glyphs.back().codepoint == U' ') {
                line.width = line.glyphs.back().penX;
                line.glyphs.pop_back();
            }
            pen -= shift;
            // May move the lines in memory, so `line` is not used after this and `current` is
            // fetched anew.
            lines.push_back(std::move(next));
            breakAt = SIZE_MAX;
        }
        Line& current = lines.back();
        // A CJK character allows a break before it and, below, after it; a space only after it.
        if (cjk) breakAt = current.glyphs.size();
        current.glyphs.push_back({cp, face, index, pen});
        pen += g->advance;
        if (cjk || cp == U' ') breakAt = current.glyphs.size();
        previous = {cp, face, index, 0};
    }
    lines.back().width = pen;
    return lines;
}

Vec2 Font::measure(std::string_view text, float size, float wrapWidth) {
    int pixels = pixelSize(size);
    if (pixels == 0) return {};
    auto lines = breakLines(text, pixels, wrapWidth);
    float width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    return {width, float(lines.size()) * lineHeight(size)};
}

void Font::layout(const UiTextRun& text, std::vector<GlyphQuad>& out) {
    int pixels = pixelSize(text.size);
    if (pixels == 0 || text.text.empty()) return;
    const ScreenRect& r = text.rect;
    auto lines = breakLines(text.text, pixels, text.wrap ? r.width : 0);
    const FT_Size_Metrics& metrics = impl_->sized(0, pixels)->size->metrics;
    const float lineH = float(metrics.height) / 64.0f;
    const float ascender = float(metrics.ascender) / 64.0f;
    const float descender = float(metrics.descender) / 64.0f;  // negative
    // The block spans from the first line's ascender to the last line's descender.
    const float blockHeight = float(lines.size() - 1) * lineH + ascender - descender;
    // y grows upwards and top is the upper edge of the block. For two lines of 20 with ascender 15
    // and descender -5, the block is 40 high; centred in a rectangle at y 100 with height 60, top
    // is 150 and the baselines fall at 135 and 115.
    float top = text.vAlign == VAlign::Top      ? r.top()
                : text.vAlign == VAlign::Bottom ? r.y + blockHeight
                                                : r.y + (r.height + blockHeight) * 0.5f;
    const float atlasSize = float(atlas_.size());
    // Quarter pixels, as glyph() expects: 1.5 gives 6, and the cap of 32 gives 128, within the 8
    // bits of the key.
    const int outline = std::isfinite(text.outlineWidth) ? int(std::lround(std::clamp(text.outlineWidth, 0.0f, 32.0f) * 4)) : 0;
    // The outlines of all lines come before the fills, so a letter's outline is not laid over its
    // neighbour's fill.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            float baseline = std::round(top - ascender - float(li) * lineH);
            float left = text.hAlign == HAlign::Left    ? r.x
                         : text.hAlign == HAlign::Right ? r.right() - line.width
                                                        : r.x + (r.width - line.width) * 0.5f;
            left = std::round(left);
            for (const Placed& p : line.glyphs) {
                const Glyph* g = glyph(p.face, p.index, pixels, pass == 0 ? outline : 0);
                if (!g || !g->drawn || g->slot.width == 0) continue;
                GlyphQuad q;
                // bearingY reaches from the baseline up to the bitmap's top, so the height is
                // taken off to get the lower edge.
                q.rect = {left + p.penX + g->bearingX, baseline + g->bearingY - float(g->slot.height),
                          float(g->slot.width), float(g->slot.height)};
                q.uv = {float(g->slot.x) / atlasSize, float(g->slot.y) / atlasSize,
                        float(g->slot.x + g->slot.width) / atlasSize, float(g->slot.y + g->slot.height) / atlasSize};
                q.outline = pass == 0;
                out.push_back(q);
            }
        }
    }
}

}  // namespace leaprun
