#pragma once
// The engine's JSON: the library's value type in full (field.h declares it only), and the reader of
// content files, which are JSON with comments.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/field.h"

namespace leaprun {

// Bracket nesting allowed in a content file, so that parsing or freeing the document never recurses deep.
constexpr int kMaxContentJsonDepth = 256;

// Parses JSON with comments, naming the file, line and column of a syntax error. Throws ContentError.
Json parseContentJson(const std::string& text, const std::string& fileName);
// The same, with the parser's callback seeing each value as it is read: returning false drops it, so a
// long array can be taken element by element without holding the whole document.
Json parseContentJson(const std::string& text, const std::string& fileName, const Json::parser_callback_t& onValue);
std::string readContentFile(const std::string& path);  // throws ContentError

}  // namespace leaprun
