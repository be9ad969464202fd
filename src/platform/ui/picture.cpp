/*
 * Decodes PNG files to RGBA, reads the optional notes beside them, and joins the two in
 * fromPixels, which checks size and layout together. A picture from a file drops its pixels after
 * loading, and pixels() decodes the file again into the same mutable buffer, so releasePixels()
 * invalidates what an earlier reference showed. A picture made in code has no file to return to
 * and keeps its buffer. loadFolder goes through Assets, which reaches loadPng by the loader
 * registered here.
 */
#include "platform/ui/picture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/json.h"
#include "platform/core/log.h"

// Static, so that this copy of the decoder never clashes with another module's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow=local"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace leaprun {

namespace {

// Runs before main's work through static initialization, so Assets can load a Picture by type
// without naming this class.
[[maybe_unused]] const bool registered = [] {
    Assets::registerLoader(typeid(Picture), "Picture",
                           [](const std::string& fullPath, const std::string&, std::string& error) {
                               return std::static_pointer_cast<AssetBase>(Picture::loadPng(fullPath, error));
                           });
    return true;
}();

// Reads the notes beside a picture; false with the located reason when they are malformed.
bool readLayout(const std::string& notesPath, int width, int height, PictureLayout& layout, std::string& error) {
    // The layout is filled as keys are read, so after a false return it may be half written;
    // loadPng then discards it.
    try {
        const Json doc = parseContentJson(readContentFile(notesPath), notesPath);
        // Returns false so that a check can report and leave in one statement; the pointer locates
        // the offending value within the JSON.
        auto fail = [&](const std::string& pointer, const std::string& why) {
            error = notesPath + ": at " + pointer + ": " + why;
            return false;
        };
        if (!doc.is_object()) return fail("/", "expected {\"pixelsPerUnit\": ..., \"border\": {...}, \"outset\": {...}}");
        // Unknown keys are refused so that a misspelt one is reported, not silently ignored.
        for (const auto& [key, value] : doc.items())
            if (key != "pixelsPerUnit" && key != "border" && key != "outset") return fail("/" + key, "unknown key");
        if (doc.contains("pixelsPerUnit")) {
            const Json& ppu = doc["pixelsPerUnit"];
            if (!ppu.is_number() || !(ppu.get<double>() > 0 && ppu.get<double>() <= 16))
                return fail("/pixelsPerUnit", "expected a number above 0, at most 16");
            layout.pixelsPerUnit = ppu.get<float>();
        }
        auto edges = [&](const char* key, PictureEdges& out) {
            // An absent key is a success and leaves the edges at zero; a side left out of a
            // present object stays zero as well.
            if (!doc.contains(key)) return true;
            const Json& e = doc[key];
            const std::string at = std::string("/") + key;
            if (!e.is_object()) return fail(at, "expected {\"left\", \"top\", \"right\", \"bottom\"} in picture pixels");
            for (const auto& [side, value] : e.items()) {
                int* slot = side == "left" ? &out.left : side == "top" ? &out.top : side == "right" ? &out.right
                          : side == "bottom" ? &out.bottom : nullptr;
                if (!slot) return fail(at + "/" + side, "unknown side");
                // The type is tested first, since get would convert a fraction or throw on text.
                // Capping a side at 8192 also keeps the sum of two at 16384 or less, so the int
                // additions below cannot overflow.
                if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > Picture::kMaxSide)
                    return fail(at + "/" + side, "expected a whole number of pixels from 0 to " + std::to_string(Picture::kMaxSide));
                *slot = value.get<int>();
            }
            return true;
        };
        // Stops at the first failure, so an error in the border is not overwritten by one in the
        // outset.
        if (!edges("border", layout.border) || !edges("outset", layout.outset)) return false;
        const PictureEdges& b = layout.border;
        // A border may use up the whole picture, while an outset must leave at least one pixel: at
        // width 100, borders of 50 and 50 pass, outsets of 50 and 50 fail, and 49 and 50 leave one
        // column.
        if (b.left + b.right > width || b.top + b.bottom > height)
            return fail("/border", "wider or taller than the picture (" + std::to_string(width) + "x" + std::to_string(height) + ")");
        const PictureEdges& o = layout.outset;
        if (o.left + o.right >= width || o.top + o.bottom >= height)
            return fail("/outset", "leaves nothing of the picture inside its rectangle");
        return true;
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    }
}

// Holds layouts built in code to the same edge sums as notes, and adds the sign and finiteness
// checks that such values need.
bool fits(const PictureLayout& l, int width, int height) {
    const PictureEdges &b = l.border, &o = l.outset;
    auto ok = [](const PictureEdges& e) { return e.left >= 0 && e.top >= 0 && e.right >= 0 && e.bottom >= 0; };
    return l.pixelsPerUnit > 0 && std::isfinite(l.pixelsPerUnit) && ok(b) && ok(o) && b.left + b.right <= width &&
           b.top + b.bottom <= height && o.left + o.right < width && o.top + o.bottom < height;
}

// The RGBA pixels of a PNG file and their size; false with "<path>: <why>".
bool decodePng(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The decoder takes its length as an int, so the cast below needs this bound.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = path + ": file too large";
        return false;
    }
    int channels = 0;
    const int size = static_cast<int>(bytes.size());
    // Reads just the header, so an oversized picture is refused before the decoder allocates
    // memory for its pixels.
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        error = path + ": not a PNG picture (" + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > Picture::kMaxSide || h > Picture::kMaxSide) {
        error = path + ": picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
        return false;
    }
    // The final 4 asks for RGBA whatever the file stores; channels receives the file's own count
    // and is not used.
    unsigned char* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!data) {
        error = path + ": not a PNG picture (" + stbi_failure_reason() + ")";
        return false;
    }
    // Reached only on success, so a failed decode leaves rgba as it was. The decoder's buffer is
    // copied and then freed, because a vector cannot adopt it.
    rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

std::shared_ptr<Picture> Picture::loadPng(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!decodePng(path, w, h, rgba, error)) return nullptr;
    PictureLayout layout;
    const std::string notes = std::filesystem::path(path).replace_extension(".json").string();
    // Notes are optional: without a regular file there, the default layout stands. The error_code
    // overload turns a file system failure into false instead of an exception.
    if (std::error_code ec; std::filesystem::is_regular_file(notes, ec) && !readLayout(notes, w, h, layout, error))
        return nullptr;
    auto p = fromPixels(std::filesystem::path(path).stem().string(), w, h, std::move(rgba), layout);
    if (!p) return nullptr;
    // Decoded whole so that a damaged file is refused here, then let go: the pixels are read again when
    // a texture is built, so pictures that are never drawn (a button's pressed state) hold no memory.
    p->file_ = path;
    // Must follow the assignment of file_, since releasePixels() does nothing while that is empty.
    p->releasePixels();
    return p;
}

const std::vector<uint8_t>& Picture::pixels() const {
    // An empty buffer with a file means released or never successfully reread. A failed read
    // leaves it empty, so the next call tries, and logs, again.
    if (pixels_.empty() && !file_.empty()) {
        int w = 0, h = 0;
        std::string error;
        if (!decodePng(file_, w, h, pixels_, error)) {
            Log::error("picture " + name_ + ": " + error);
        } else if (w != width_ || h != height_) {
            Log::error("picture " + name_ + ": " + file_ + " is now " + std::to_string(w) + "x" + std::to_string(h) +
                       ", not " + std::to_string(width_) + "x" + std::to_string(height_));
            // The file changed since loading. Pixels of another size would not match width() and
            // height(), which callers rely on to index them.
            pixels_.clear();
        }
    }
    return pixels_;
}

void Picture::releasePixels() {
    // Without a file there would be no way to get the pixels back.
    if (file_.empty()) return;
    pixels_.clear();
    // clear() alone keeps the capacity; this asks for the memory itself to be given back.
    pixels_.shrink_to_fit();
}

std::shared_ptr<Picture> Picture::fromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba,
                                             const PictureLayout& layout) {
    // The signs are checked before the casts to size_t, which would turn a negative side into a
    // huge one. The byte count must match exactly: 3x2 needs 24.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4 || !fits(layout, width, height))
        return nullptr;
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<Picture> p(new Picture());
    p->name_ = std::move(name);
    p->width_ = width;
    p->height_ = height;
    p->pixels_ = std::move(rgba);
    p->layout_ = layout;
    return p;
}

std::vector<std::shared_ptr<Picture>> Picture::loadFolder(const std::string& folder) {
    // The folder's files in content/ and content/generated/, by name; unlike a bare folder load, a file
    // that does not load is said in the log rather than silently missing from the set.
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    // Paths are kept relative to the content root, so a file present in both places gives the same
    // string twice.
    for (const char* sub : {"", "generated"}) {
        std::error_code ec;
        const fs::path dir = fs::path(Assets::contentRoot()) / sub / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".png")
                paths.push_back((fs::path(folder) / entry.path().filename()).generic_string());
    }
    // Directory order is unspecified, so sorting fixes the result's order; it also brings equal
    // paths together, which unique() needs to drop the repeats.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<std::shared_ptr<Picture>> out;
    for (const std::string& p : paths) {
        std::string error;
        if (auto picture = Assets::load<Picture>(p, error)) out.push_back(std::move(picture));
        else Log::warning("picture skipped: " + error);
    }
    return out;
}

}  // namespace leaprun
