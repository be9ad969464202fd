/*
 * Turns a content path into the path of a font file, following at most one JSON file on the way,
 * and checks that the target begins like a font. The loader registered during static
 * initialization gives Assets this route, while the default face bypasses it. No font data is
 * kept, just the path.
 */
#include "platform/ui/font_asset.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/json.h"

namespace leaprun {

namespace {

// The initializer runs for its side effect; the flag exists so that it has something to
// initialize.
[[maybe_unused]] const bool registered = [] {
    Assets::registerLoader(typeid(FontAsset), "FontAsset",
                           [](const std::string& fullPath, const std::string&, std::string& error) {
                               return std::static_pointer_cast<AssetBase>(FontAsset::load(fullPath, error));
                           });
    return true;
}();

// The first four bytes of a TrueType, OpenType or collection file.
bool isFontFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char tag[4] = {};
    // A missing file fails here too, as does one shorter than four bytes.
    if (!in.read(tag, 4)) return false;
    static const char* kTags[] = {"\x00\x01\x00\x00", "OTTO", "true", "ttcf"};
    for (const char* t : kTags)
        if (std::memcmp(tag, t, 4) == 0) return true;
    return false;
}

}  // namespace

std::shared_ptr<FontAsset> FontAsset::load(const std::string& path, std::string& error) {
    std::string file = path;
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) {
        try {
            Json doc = parseContentJson(readContentFile(path), path);
            // The size test refuses any key besides "file".
            if (!doc.is_object() || !doc.contains("file") || !doc["file"].is_string() || doc.size() != 1) {
                error = path + ": at /: expected {\"file\": \"<font file>\"}";
                return nullptr;
            }
            file = doc["file"].get<std::string>();
            // A relative name is a content path.
            if (!file.empty() && file.front() != '/') {
                // An absolute name skips this and is used as written; an empty one skips it too
                // and then fails the font check.
                std::string resolved = Assets::resolve(file, error);
                if (resolved.empty()) {
                    error = path + ": at /file: " + error;
                    return nullptr;
                }
                file = resolved;
            }
        } catch (const ContentError& e) {
            error = e.what();
            return nullptr;
        }
    }
    if (!isFontFile(file)) {
        // When a JSON file led here, the message names both it and the font file.
        error = (file == path ? path : path + ": " + file) + ": not a TrueType or OpenType font";
        return nullptr;
    }
    std::shared_ptr<FontAsset> font(new FontAsset());
    font->file_ = file;
    return font;
}

std::shared_ptr<FontAsset> FontAsset::defaultFont() {
    // Built on the first call and shared by later ones; contentPath is filled by hand because no
    // loader runs for this face.
    static const std::shared_ptr<FontAsset> font = [] {
        std::shared_ptr<FontAsset> f(new FontAsset());
        f->file_ = kDefaultFile;
        f->contentPath = kDefaultFile;
        return f;
    }();
    return font;
}

}  // namespace leaprun
