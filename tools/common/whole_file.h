#pragma once
// Writes a build-time tool's output file whole or not at all: written aside, then renamed into place,
// since several build trees may regenerate the same content folder at once.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace leaprun::tools {

// Returns an empty string, or why it failed.
inline std::string writeWholeFile(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return path + ": cannot be written: " + std::strerror(errno);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return path + ": write failed";
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return path + ": cannot be moved into place";
    }
    return {};
}

}  // namespace leaprun::tools
