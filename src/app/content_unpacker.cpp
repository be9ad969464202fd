/*
 * Copies the files named in a package's list into a folder on disk, reading them through the read_
 * callback. unpack checks the whole list before it touches the disk, then compares the list's
 * stamp with the one stored in the folder and stops there if they match. Otherwise it fills a
 * sibling folder, writes the stamp into it and swaps it in by renaming, so a half-written tree
 * never stands under the final name.
 */
#include "app/content_unpacker.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace leaprun {

namespace fs = std::filesystem;

namespace {

// A listed path stays inside the content folder: relative, no "..", no empty or "." parts.
bool safeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::istringstream parts(path);
    // "a//b" yields an empty middle part and is refused here. getline yields no empty part after a
    // final slash, so "a/b/" gets through the loop and is caught by the return below.
    for (std::string part; std::getline(parts, part, '/');)
        if (part.empty() || part == "." || part == "..") return false;
    return path.back() != '/';
}

std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file gives an empty string; nullopt is kept for a file that cannot be opened.
    return s.str();
}

bool writeWhole(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so the stream is tested only afterwards; a full disk may not
    // show before that.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

bool ContentUnpacker::unpack(const fs::path& folder, std::string& error) const {
    std::optional<std::string> list = read_(kListName);
    if (!list) {
        error = std::string("the package has no ") + kListName;
        return false;
    }
    std::istringstream lines(*list);
    std::string first;
    std::getline(lines, first);
    // "stamp " is six characters, so a line of exactly that size carries no text and is refused.
    if (first.rfind("stamp ", 0) != 0 || first.size() == 6) {
        error = std::string(kListName) + ": the first line must be \"stamp TEXT\"";
        return false;
    }
    const std::string stamp = first.substr(6);
    std::vector<std::string> paths;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        if (!safeRelativePath(line)) {
            error = str(kListName, ": \"", line, "\" is not a path inside the content folder");
            return false;
        }
        paths.push_back(line);
    }

    // A missing stamp file reads as nullopt, which equals no string, so a folder without a stamp
    // is unpacked again.
    if (readWhole(folder / kStampName) == stamp) return true;

    std::error_code ec;
    const fs::path fresh = folder.string() + ".new", old = folder.string() + ".old";
    // Leftovers of an interrupted run are cleared, so no file that has since left the list ends up
    // in the new tree.
    fs::remove_all(fresh, ec);
    fs::remove_all(old, ec);
    for (const std::string& path : paths) {
        std::optional<std::string> bytes = read_(path);
        if (!bytes) {
            error = "the package lists " + path + " but has no such file";
            return false;
        }
        const fs::path target = fresh / path;
        fs::create_directories(target.parent_path(), ec);
        if (ec || !writeWhole(target, *bytes)) {
            error = "cannot write " + target.string() + (ec ? ": " + ec.message() : "");
            return false;
        }
    }
    // The stamp goes last: a folder with a stamp is complete.
    fs::create_directories(fresh, ec);
    if (!writeWhole(fresh / kStampName, stamp)) {
        error = "cannot write " + (fresh / kStampName).string();
        return false;
    }
    // The current folder is moved aside first, because a directory cannot be renamed onto one that
    // still has files. On a first unpack there is none, and only the second rename runs.
    if (fs::exists(folder, ec)) fs::rename(folder, old, ec);
    if (!ec) fs::rename(fresh, folder, ec);
    if (ec) {
        error = "cannot put the unpacked content at " + folder.string() + ": " + ec.message();
        return false;
    }
    // The new content is already in place, so failing to delete the old copy does not fail the
    // unpack.
    fs::remove_all(old, ec);
    return true;
}

ContentUnpacker::ReadPacked readPackedFromFolder(const fs::path& folder) {
    // The folder is captured by value, since the returned reader outlives this call's argument.
    return [folder](const std::string& path) { return readWhole(folder / path); };
}

}  // namespace leaprun
