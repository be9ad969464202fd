/*
 * Renders text lines and single glyphs into coverage masks with FreeType, falling back through a
 * list of fonts for each character. load opens all the faces or returns null; line decodes the
 * text, places the glyphs in a first pass and draws them in a second. Although line and glyph are
 * const, they change the size and the glyph slot of the shared faces, so one Typeface must not be
 * used from two threads at once.
 */
#include "typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace leaprun::paint {

std::u32string codepoints(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow, or -1 if it cannot start a character. For C3
        // A9, one byte follows and the bits join to 0xE9.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a malformed sequence only one byte is skipped, so a valid character right behind
        // it is still decoded.
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

struct Typeface::Impl {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;
    // Faces go before the library that owns their memory. This also cleans up when load fails
    // halfway, since each face is stored as soon as it is opened.
    ~Impl() {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }
    // The first face with the character, or null.
    std::pair<FT_Face, FT_UInt> find(char32_t cp) const {
        // Index 0 is FreeType's answer for a missing character. The order of the files is
        // therefore the order of preference.
        for (FT_Face f : faces)
            if (FT_UInt index = FT_Get_Char_Index(f, FT_ULong(cp))) return {f, index};
        return {nullptr, 0};
    }
};

std::unique_ptr<Typeface> Typeface::load(const std::vector<std::string>& files, std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (files.empty() || FT_Init_FreeType(&impl->library) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    for (const std::string& file : files) {
        FT_Face face = nullptr;
        if (FT_New_Face(impl->library, file.c_str(), 0, &face) != 0) {
            error = file + ": cannot be opened as a font (scripts/install-deps installs the faces)";
            return nullptr;
        }
        impl->faces.push_back(face);
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    }
    return std::unique_ptr<Typeface>(new Typeface(std::move(impl)));
}

Typeface::Typeface(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because destroying the unique_ptr needs its full type.
Typeface::~Typeface() = default;

bool Typeface::covers(char32_t cp) const { return impl_->find(cp).first != nullptr; }

namespace {

// Lays a rendered glyph bitmap into the mask with its top-left pixel at (x, y).
void blit(Mask& mask, const FT_Bitmap& bm, int x, int y) {
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            const int tx = x + int(col), ty = y + int(row);
            // Glyphs reaching past the mask are clipped, so callers may pass negative positions.
            if (tx < 0 || ty < 0 || tx >= mask.width() || ty >= mask.height()) continue;
            const float v = float(bm.buffer[ptrdiff_t(row) * bm.pitch + ptrdiff_t(col)]) / 255.0f;
            // Where neighbouring glyphs overlap, the larger coverage wins, so the sum cannot
            // exceed 1.
            mask(tx, ty) = std::max(mask(tx, ty), v);
        }
}

}  // namespace

Mask Typeface::line(std::string_view utf8, float lineHeight) const {
    FT_Face first = impl_->faces.front();
    // Sizes follow the first face, even for characters taken from another one. With 1000 units per
    // em and a face height of 1250, a line height of 50 gives 40 pixels. The negated test also
    // refuses NaN.
    if (!(lineHeight >= 1) || first->height <= 0) return {};
    // Text widgets size text from one baseline to the next; the em is a fixed part of that.
    const FT_UInt pixels = FT_UInt(std::lround(lineHeight * float(first->units_per_EM) / float(first->height)));
    struct Placed {
        FT_Face face;
        FT_UInt index;
        float x;
    };
    std::vector<Placed> placed;
    float pen = 0;
    FT_Face previousFace = nullptr;
    FT_UInt previous = 0;
    for (char32_t cp : codepoints(utf8)) {
        auto [face, index] = impl_->find(cp);
        // A character that no face has is dropped and takes up no space.
        if (!face) continue;
        FT_Set_Pixel_Sizes(face, 0, pixels);
        // Glyph indices mean something only within their own face, so a pair from two faces is not
        // kerned. FreeType gives kerning and advances in 1/64 pixel.
        if (face == previousFace && previous && FT_HAS_KERNING(face)) {
            FT_Vector k{};
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += float(k.x) / 64.0f;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        placed.push_back({face, index, pen});
        pen += float(face->glyph->advance.x) / 64.0f;
        previousFace = face;
        previous = index;
    }
    FT_Set_Pixel_Sizes(first, 0, pixels);
    const float ascender = float(first->size->metrics.ascender) / 64.0f;
    const float descender = float(first->size->metrics.descender) / 64.0f;
    // Room for ink that reaches past the advance (italic overhangs, wide bearings).
    const int margin = int(std::ceil(lineHeight * 0.1f));
    Mask out(int(std::ceil(pen)) + 2 * margin, int(std::ceil(lineHeight)));
    // Centres the span from ascender to descender in the mask; the descender is normally negative.
    // Height 60, ascender 40 and descender -10 put the baseline at 45, with 5 pixels free above
    // and below.
    const float baseline = (float(out.height()) + ascender + descender) / 2;
    for (const Placed& p : placed) {
        FT_Set_Pixel_Sizes(p.face, 0, pixels);
        // Loaded again because a face has one glyph slot, which each load overwrites, and the
        // mask's width was not known until every advance had been added.
        if (FT_Load_Glyph(p.face, p.index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = p.face->glyph;
        // bitmap_top counts upwards from the baseline while rows run downwards, hence the
        // subtraction.
        blit(out, g->bitmap, margin + int(std::lround(p.x)) + g->bitmap_left, int(std::lround(baseline)) - g->bitmap_top);
    }
    return out;
}

// An empty mask means no face has the character or it could not be rendered. The side sets the em
// size, not the ink size, so ink larger than the square is cropped about evenly on both sides.
Mask Typeface::glyph(char32_t cp, int side) const {
    auto [face, index] = impl_->find(cp);
    if (!face || side <= 0) return {};
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(side));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return {};
    const FT_Bitmap& bm = face->glyph->bitmap;
    Mask out(side, side);
    // The ink centred in the square: icons sit in the middle of the buttons they are painted on.
    blit(out, bm, (side - int(bm.width)) / 2, (side - int(bm.rows)) / 2);
    return out;
}

}  // namespace leaprun::paint
