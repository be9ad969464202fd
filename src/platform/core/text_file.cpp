#include "platform/core/text_file.h"

#include <filesystem>
#include <fstream>

namespace leaprun {

std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes, std::string& error) {
    std::error_code ec;
    // A directory opens as a stream on Linux and reads as nothing, which would pass for an empty file.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + " is a directory, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const auto got = static_cast<size_t>(in.gcount());
        if (text.size() + got > maxBytes) {
            error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        text.append(buffer, got);
    }
    if (in.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return text;
}

}  // namespace leaprun
