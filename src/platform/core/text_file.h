#pragma once
// Whole files read from paths the user gives (command-line files, content): the file's bytes, or a
// message that says what the path is instead. Reading stops past a bound, so a device that never
// ends (/dev/zero) or a file far larger than anything the reader expects fails with a clear error
// instead of filling memory.
#include <cstddef>
#include <optional>
#include <string>

namespace leaprun {

// Messages start with the path: "<path> is a directory, not a file", "<path>: cannot be read",
// "<path> is larger than <maxBytes> bytes".
std::optional<std::string> readTextFile(const std::string& path, size_t maxBytes, std::string& error);

}  // namespace leaprun
