/*
 * Logs a wrong call, then returns false under NDEBUG and otherwise aborts.
 */
#include "platform/core/checks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace leaprun::detail {

bool wrongCall(std::string_view message, const char* file, int line) {
    Log::error(std::string(message));
#ifdef NDEBUG
    (void)file;
    (void)line;
    return false;
#else
    // The view may lack a terminating null, so its length is passed along.
    std::fprintf(stderr, "wrong call: %.*s (%s:%d)\n", static_cast<int>(message.size()), message.data(), file, line);
    std::abort();
#endif
}

}  // namespace leaprun::detail
