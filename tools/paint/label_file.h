#pragma once
// A labels file lists pictures that carry words, for a language's own pictures under the same names:
//   {"labels": [{"name": "btn_play", "text": "开始", "base": "button_primary", "width": 240, "height": 96,
//                "size": 40, "bold": true, "color": "#ffffff", "outline": "#263238", "outlineWidth": 2}]}
// Only "name" and "text" are required; the rest default as in LabelRequest. Comments are allowed.
#include <string>
#include <vector>

#include "ui_kit.h"

namespace leaprun::paint {

// The labels of the file; on a malformed file, none, with "<file>: <where>: <why>" in error.
std::vector<LabelRequest> readLabels(const std::string& path, std::string& error);
std::vector<LabelRequest> parseLabels(const std::string& text, const std::string& fileName, std::string& error);

}  // namespace leaprun::paint
