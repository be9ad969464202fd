#pragma once
// The engine log: info, warning and error lines sent to every attached sink (console, file, a capture
// for tests). Game diagnostics are short marker lines at info level.
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace leaprun {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line written while it is attached; tests read it back.
class LogCapture final : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void write(LogLevel level, std::string_view text) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;      // a line equal to text
    bool containsSubstring(std::string_view part) const;
    size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    static void addSink(LogSink* sink);
    static void removeSink(LogSink* sink);
    // The console sink is on by default; the headless runner and tests may turn it off.
    static void setConsole(bool on);
    // Appends every line to a file (empty path closes it). Returns false when it cannot be opened.
    static bool setFile(const std::string& path);
    // True once a line could not be written to the file set last (a full disk, /dev/full).
    static bool fileFailed();
};

// Builds a string from streamable parts: str("coins ", 3) == "coins 3". Floats print in their shortest
// round-trip form, so logged values read back as the same number.
namespace detail {
void appendFloat(std::string& out, double value, bool isFloat);
template <class T>
void appendPart(std::string& out, const T& part) {
    if constexpr (std::is_same_v<T, float>) {
        appendFloat(out, part, true);
    } else if constexpr (std::is_same_v<T, double>) {
        appendFloat(out, part, false);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += part ? "true" : "false";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(part);
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(part);
    } else {
        std::ostringstream s;
        s << part;
        out += s.str();
    }
}
}  // namespace detail

template <class... Parts>
std::string str(const Parts&... parts) {
    std::string out;
    (detail::appendPart(out, parts), ...);
    return out;
}

}  // namespace leaprun
