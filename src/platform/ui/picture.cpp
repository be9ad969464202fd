#include "platform/ui/picture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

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

[[maybe_unused]] const bool registered = [] {
    Assets::registerLoader(typeid(Picture), "Picture",
                           [](const std::string& fullPath, const std::string&, std::string& error) {
                               return std::static_pointer_cast<AssetBase>(Picture::loadPng(fullPath, error));
                           });
    return true;
}();

}  // namespace

std::shared_ptr<Picture> Picture::loadPng(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = path + ": file too large";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    const int size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        error = path + ": not a PNG picture (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = path + ": picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
        return nullptr;
    }
    unsigned char* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
    if (!data) {
        error = path + ": not a PNG picture (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return fromPixels(std::filesystem::path(path).stem().string(), w, h, std::move(rgba));
}

std::shared_ptr<Picture> Picture::fromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    std::shared_ptr<Picture> p(new Picture());
    p->name_ = std::move(name);
    p->width_ = width;
    p->height_ = height;
    p->pixels_ = std::move(rgba);
    return p;
}

std::vector<std::shared_ptr<Picture>> Picture::loadFolder(const std::string& folder) {
    // The folder's files in content/ and content/generated/, by name; unlike a bare folder load, a file
    // that does not load is said in the log rather than silently missing from the set.
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    for (const char* sub : {"", "generated"}) {
        std::error_code ec;
        const fs::path dir = fs::path(Assets::contentRoot()) / sub / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".png")
                paths.push_back((fs::path(folder) / entry.path().filename()).generic_string());
    }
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
