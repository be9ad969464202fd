#pragma once
// Whole files read and written by tests that drive the game through its files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace leaprun::test_support {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace leaprun::test_support
