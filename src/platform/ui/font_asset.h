#pragma once
// A font for text widgets: either a TrueType/OpenType file in the content folder, or a small JSON file
// that names a font file of the system ({"file": "/usr/share/fonts/..."}), so the large CJK face is
// not copied into the game's content. Text widgets without a font use the default face.
#include <memory>
#include <string>

#include "platform/core/assets.h"

namespace leaprun {

class FontAsset final : public AssetBase {
public:
    // Covers Latin and CJK, so both languages of the game draw with it.
    static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    // path: a font file or a JSON file naming one. Null with "<path>: <why>" when the font file is
    // missing or is not a TrueType/OpenType face.
    static std::shared_ptr<FontAsset> load(const std::string& path, std::string& error);
    // The default face (the file is checked when the renderer opens it).
    static std::shared_ptr<FontAsset> defaultFont();

    // The font file to open.
    const std::string& file() const { return file_; }

private:
    FontAsset() = default;
    std::string file_;
};

}  // namespace leaprun
