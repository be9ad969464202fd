/*
 * Screens calls to the host shell before a concrete bridge makes them, and logs those that fail.
 * The public entry points test the names, and callStatic also its string arguments, then hand
 * owned copies of the names to the virtual do... methods. A call refused here and one that fails
 * further down fill the same result, so a single log statement covers both.
 */
#include "platform/bridge/host_bridge.h"

#include <cstdint>

#include "platform/core/log.h"

namespace leaprun {

std::string hostSignature(const HostArgs& args) {
    std::string sig = "(";
    for (const HostArg& a : args) sig += std::holds_alternative<int>(a) ? "I" : "Ljava/lang/String;";
    return sig + ")V";
}

std::string describeHostCall(std::string_view method, const HostArgs& args) {
    std::string out(method);
    out += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        // Text that fails the check is replaced by a marker, because callStatic also describes the
        // calls it has just refused for bad strings.
        if (const int* n = std::get_if<int>(&args[i])) out += std::to_string(*n);
        else if (const std::string& t = std::get<std::string>(args[i]); isHostString(t)) out += str("\"", t, "\"");
        else out += "<not UTF-8>";
    }
    return out + ')';
}

// Decodes one character per pass. The lead byte gives the count of continuation bytes and the top
// bits, and each continuation adds six more: E2 82 AC goes 0x2, 0x82, 0x20AC. A stray continuation
// byte as lead matches no pattern and fails. Empty text passes, so callers test names for
// emptiness themselves.
bool isHostString(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        // i + extra is the index of the sequence's last byte, so the reads below stay inside the
        // view.
        if (i + extra >= s.size()) return false;  // truncated sequence
        for (size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so a NUL cannot slip in as an
        // overlong form.
        if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += extra + 1;
    }
    return true;
}

namespace {

std::string checkCall(std::string_view className, std::string_view method, const HostArgs& args) {
    if (className.empty()) return "no host class name";
    if (method.empty()) return "no method name";
    if (!isHostString(className) || !isHostString(method)) return "names must be UTF-8 without NUL";
    for (const HostArg& a : args)
        if (const auto* s = std::get_if<std::string>(&a); s && !isHostString(*s))
            return "string arguments must be UTF-8 without NUL";
    return {};
}

}  // namespace

HostCallResult HostBridge::callStatic(std::string_view className, std::string_view method, const HostArgs& args) {
    HostCallResult result;
    if (std::string bad = checkCall(className, method, args); !bad.empty()) result = HostCallResult::failure(bad);
    else result = doCallStatic(std::string(className), std::string(method), args);
    if (!result.ok())
        Log::error(str("host call ", className, ".", describeHostCall(method, args), " failed: ", result.error));
    return result;
}

HostIntResult HostBridge::activityInt(std::string_view method) {
    HostIntResult result;
    if (method.empty() || !isHostString(method)) result = HostIntResult::failure("bad method name");
    else result = doActivityInt(std::string(method));
    if (!result.ok()) Log::error(str("host query ", method, "() failed: ", result.error));
    return result;
}

}  // namespace leaprun
