/*
 * Formats each line for the console and an optional file, then hands the plain level and text to
 * the attached sinks in the order they were added. Log's functions share one state and hold its
 * mutex while they use it, so lines from different threads do not interleave. LogCapture is a sink
 * that attaches itself for as long as it exists and keeps copies of the lines.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace leaprun {

namespace {

struct LogState {
    std::mutex mutex;
    // Borrowed pointers: a sink must be removed before it is destroyed, as LogCapture does in its
    // destructor.
    std::vector<LogSink*> sinks;
    bool console = true;
    std::ofstream file;
    bool fileFailed = false;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

// The lock is held while the sinks run and the mutex is not recursive, so a sink must not call
// back into Log.
void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.console) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(out, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open() && !s.fileFailed) {
        s.file << '[' << logLevelName(level) << "] " << text << '\n';
        // Flushing each line makes a write error show on the stream now; once it does, the file is
        // skipped until setFile is called again.
        s.file.flush();
        s.fileFailed = !s.file;
    }
    for (LogSink* sink : s.sinks) sink->write(level, text);
}

void Log::addSink(LogSink* sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Takes out every entry equal to sink, so one removal undoes repeated adds; an unknown sink
    // changes nothing.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::setConsole(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

bool Log::setFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.file.clear();
    s.fileFailed = false;
    if (path.empty()) return true;
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

bool Log::fileFailed() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.fileFailed;
}

LogCapture::LogCapture() { Log::addSink(this); }
LogCapture::~LogCapture() { Log::removeSink(this); }

void LogCapture::write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

bool LogCapture::containsSubstring(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

size_t LogCapture::count(std::string_view text) const {
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

namespace detail {
// Narrowing back to float first gives the shortest text for that type: 0.1f prints as 0.1, where
// the same value as a double would print as 0.10000000149011612. to_chars adds no terminator, so
// r.ptr marks the end.
void appendFloat(std::string& out, double value, bool isFloat) {
    char buffer[64];
    std::to_chars_result r = isFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                                     : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}
}  // namespace detail

}  // namespace leaprun
