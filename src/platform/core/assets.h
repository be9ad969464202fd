#pragma once
// Assets (sounds, pictures, animation controllers, templates, ...) by content path. A content path is
// relative to the content folder; it is looked up in content/ first, then in content/generated/ where
// build-time tools write. Loaded assets are cached by path. Each module registers the loader of its
// asset types.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace leaprun {

class AssetBase {
public:
    virtual ~AssetBase() = default;
    std::string contentPath;
};

template <class T>
using Asset = std::shared_ptr<T>;

class Assets {
public:
    // fullPath is an existing file; returns null with a reason on failure.
    using Loader = std::function<std::shared_ptr<AssetBase>(const std::string& fullPath,
                                                            const std::string& contentPath, std::string& error)>;
    static void registerLoader(std::type_index type, std::string typeName, Loader loader);
    static bool hasLoader(std::type_index type);

    static void setContentRoot(std::string dir);
    static const std::string& contentRoot();
    // The file for a content path, or empty (with a reason) when it is unsafe or missing.
    static std::string resolve(std::string_view contentPath, std::string& error);

    static std::shared_ptr<AssetBase> load(std::type_index type, const std::string& contentPath, std::string& error);
    template <class T>
    static std::shared_ptr<T> load(const std::string& contentPath, std::string& error) {
        return std::dynamic_pointer_cast<T>(load(typeid(T), contentPath, error));
    }
    // Every file of a type in a content folder (e.g. all pictures of a resource folder), by file stem.
    static std::vector<std::shared_ptr<AssetBase>> loadFolder(std::type_index type, const std::string& folder,
                                                             std::string_view extension);
    static void clearCache();
};

}  // namespace leaprun
