#pragma once
// Faces through FreeType for the painter: a chain in which each character comes from the first face
// that has it (Latin, then CJK, as the game's texts are drawn), and single glyphs of the icon face.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "raster.h"

namespace leaprun::paint {

// The system faces the painter draws with (Debian packages fonts-dejavu-core, fonts-droid-fallback and
// fonts-material-design-icons-iconfont).
struct FontFiles {
    static constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kCjk = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    static constexpr const char* kIcons = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
};

class Typeface {
public:
    // Null with "<file>: <why>" when a face cannot be opened.
    static std::unique_ptr<Typeface> load(const std::vector<std::string>& files, std::string& error);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    bool covers(char32_t codepoint) const;  // by any face of the chain
    // One line of text in a mask `lineHeight` pixels high (baseline to baseline, as text widgets size
    // their text), as wide as its advance; its ink centred as the line box is. Characters no face has
    // are left out.
    Mask line(std::string_view utf8, float lineHeight) const;
    // A glyph filling a square of `side` pixels the way the face's em square does (icon faces draw
    // their icons inside a padded em), empty when no face has it.
    Mask glyph(char32_t codepoint, int side) const;

private:
    struct Impl;
    explicit Typeface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string codepoints(std::string_view utf8);

}  // namespace leaprun::paint
