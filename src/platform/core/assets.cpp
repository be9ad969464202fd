/*
 * Turns content paths into loaded assets. A load checks the cache, finds the loader for the
 * requested type, resolves the path to a file under the content root and lets the loader read it,
 * then caches the result. A folder load lists the matching files and sends each through that same
 * route. It all works on one process-wide state, so a loader must be registered before assets of
 * its type are loaded.
 */
#include "platform/core/assets.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace leaprun {

namespace fs = std::filesystem;

namespace {

struct LoaderEntry {
    std::string typeName;
    Assets::Loader loader;
};

struct AssetState {
    std::string root = "content";
    std::map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key, so one path loaded as two types gives two separate entries.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<AssetBase>> cache;
};

// Built on the first call, so a loader registered during another file's static initialization
// finds it ready.
AssetState& state() {
    static AssetState s;
    return s;
}

}  // namespace

void Assets::registerLoader(std::type_index type, std::string typeName, Loader loader) {
    state().loaders[type] = {std::move(typeName), std::move(loader)};
}

bool Assets::hasLoader(std::type_index type) { return state().loaders.count(type) != 0; }

void Assets::setContentRoot(std::string dir) {
    state().root = std::move(dir);
    // Entries loaded under the old root would hide files of the same path under the new one;
    // assets already handed out live on through their shared pointers.
    state().cache.clear();
}

const std::string& Assets::contentRoot() { return state().root; }

std::string Assets::resolve(std::string_view contentPath, std::string& error) {
    fs::path p{std::string(contentPath)};
    // Content paths stay inside the content folder.
    if (contentPath.empty() || p.is_absolute() || p.has_root_name()) {
        error = "content path \"" + std::string(contentPath) + "\" must be relative to the content folder";
        return {};
    }
    // Compares whole path parts, so a..b is accepted while a/../b is refused.
    for (const auto& part : p)
        if (part == "..") {
            error = "content path \"" + std::string(contentPath) + "\" must not leave the content folder";
            return {};
        }
    // With the root content, a/b.png is tried as content/a/b.png and then as
    // content/generated/a/b.png; the first regular file wins, and a filesystem error counts as not
    // found.
    for (const char* sub : {"", "generated"}) {
        fs::path full = fs::path(state().root) / sub / p;
        std::error_code ec;
        if (fs::is_regular_file(full, ec)) return full.string();
    }
    error = "missing asset \"" + std::string(contentPath) + "\"";
    return {};
}

std::shared_ptr<AssetBase> Assets::load(std::type_index type, const std::string& contentPath, std::string& error) {
    AssetState& s = state();
    auto key = std::make_pair(type, contentPath);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        error = "no loader for the asset \"" + contentPath + "\"";
        return nullptr;
    }
    std::string full = resolve(contentPath, error);
    if (full.empty()) return nullptr;
    std::shared_ptr<AssetBase> asset = loader->second.loader(full, contentPath, error);
    if (!asset) {
        if (error.empty()) error = "cannot load \"" + contentPath + "\"";
        return nullptr;
    }
    asset->contentPath = contentPath;
    // Only successes are stored, so a failed path is tried again on the next load.
    s.cache[key] = asset;
    return asset;
}

std::vector<std::shared_ptr<AssetBase>> Assets::loadFolder(std::type_index type, const std::string& folder,
                                                          std::string_view extension) {
    std::vector<std::shared_ptr<AssetBase>> out;
    std::vector<std::string> paths;
    for (const char* sub : {"", "generated"}) {
        fs::path dir = fs::path(state().root) / sub / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                paths.push_back((fs::path(folder) / entry.path().filename()).generic_string());
    }
    // Directory order is unspecified, so sorting makes the result order repeatable.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths) {
        std::string error;
        if (auto a = load(type, p, error)) out.push_back(a);
    }
    return out;
}

void Assets::clearCache() { state().cache.clear(); }

}  // namespace leaprun
