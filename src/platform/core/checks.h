#pragma once
// Wrong calls into the engine: a null where an object is needed, a non-finite position, destroying a
// template's prototype, a scene switched from inside a frame. They are mistakes in the calling code,
// never in content (content errors are reported where they are read), so a debug build stops at the
// first one with the message and the place, and a release build logs it and the call does nothing:
//   if (!LEAPRUN_EXPECT(object, "destroy: no object")) return;
#include <string_view>

namespace leaprun::detail {
// Reports the wrong call; false in release builds (debug builds abort).
bool wrongCall(std::string_view message, const char* file, int line);
}  // namespace leaprun::detail

#define LEAPRUN_EXPECT(condition, message) \
    (static_cast<bool>(condition) || ::leaprun::detail::wrongCall((message), __FILE__, __LINE__))
