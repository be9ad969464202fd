#pragma once
// Content that ships inside an application package (the assets of an Android app) is unpacked into a
// folder of the app's own, since the scene loader reads plain files. The package carries a list,
// content.list: a first line "stamp TEXT" that changes whenever any file does, then one path per
// line, relative to the packed content folder. Unpacking happens once per stamp.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace leaprun {

class ContentUnpacker {
public:
    static constexpr const char* kListName = "content.list";
    static constexpr const char* kStampName = ".stamp";

    // Returns a packed file's bytes by its path relative to the packed content folder, or nothing.
    using ReadPacked = std::function<std::optional<std::string>(const std::string& path)>;

    explicit ContentUnpacker(ReadPacked read) : read_(std::move(read)) {}

    // Makes `folder` hold the packed content. Nothing is written when it already holds this stamp's
    // content; otherwise the content is unpacked beside it and swapped in whole, so an interrupted
    // unpack leaves the previous content (or none) and is redone at the next start. False with the
    // reason when the list is missing or malformed, a listed file is missing or the folder cannot
    // be written.
    bool unpack(const std::filesystem::path& folder, std::string& error) const;

private:
    ReadPacked read_;
};

// The reader of packed files for a folder on disk (a packed tree as the build lays it out).
ContentUnpacker::ReadPacked readPackedFromFolder(const std::filesystem::path& folder);

}  // namespace leaprun
