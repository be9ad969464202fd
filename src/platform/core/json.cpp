#include "platform/core/json.h"

#include <algorithm>
#include <optional>

#include "platform/core/text_file.h"

namespace leaprun {

namespace {

// Rejects bracket nesting that would make parsing or freeing the document recurse too deep.
void checkNesting(const std::string& text, const std::string& fileName) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxContentJsonDepth)
                throw ContentError(fileName + ": nested deeper than " + std::to_string(kMaxContentJsonDepth) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

Json parseContentJson(const std::string& text, const std::string& fileName) {
    return parseContentJson(text, fileName, nullptr);
}

Json parseContentJson(const std::string& text, const std::string& fileName, const Json::parser_callback_t& onValue) {
    checkNesting(text, fileName);
    try {
        return Json::parse(text, onValue, true, true);
    } catch (const Json::parse_error& e) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line L, column C: reason"
        size_t colon = what.find(": ", what.find("parse error"));
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        throw ContentError(fileName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                           ": malformed JSON: " + reason);
    } catch (const Json::out_of_range& e) {
        // A number past the range of a double ("1e400"): the parser names the literal but not where it is.
        std::string what = e.what();
        size_t open = what.find('\''), close = what.rfind('\'');
        std::string literal = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
        size_t at = literal.empty() ? std::string::npos : text.find(literal);
        std::string where;
        if (at != std::string::npos) {
            size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '\n'));
            size_t lineStart = text.rfind('\n', at);
            size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
            where = ":" + std::to_string(line) + ":" + std::to_string(column);
        }
        throw ContentError(fileName + where + ": malformed JSON: number out of range" +
                           (literal.empty() ? "" : " (" + literal + ")"));
    }
}

std::string readContentFile(const std::string& path) {
    // Far past the largest level the object bound allows; the bound is for paths that are not files.
    constexpr size_t kMaxBytes = size_t{256} << 20;
    std::string error;
    std::optional<std::string> text = readTextFile(path, kMaxBytes, error);
    if (!text) throw ContentError(error);
    return std::move(*text);
}

}  // namespace leaprun
