#pragma once
// The fixed translation table: rows of [version, Chinese, English], the columns numbered as the
// language codes (1 Chinese, 2 English). The rows are content (language/table.json), so a designer
// edits the texts where the scenes are.
#include <array>
#include <string>
#include <vector>

namespace leaprun {

class LanguageConfig {
public:
    using Row = std::array<std::string, 3>;
    static constexpr const char* kTableFile = "language/table.json";

    // The table of the content folder in use, read once per folder. A missing or malformed file logs
    // its error and leaves the table empty, so every text stays as written.
    static const std::vector<Row>& languageArray();
    // The rows of a table file's text; throws ContentError naming the file and the row.
    static std::vector<Row> parse(const std::string& text, const std::string& fileName);
    // The first row whose cell in `column` is exactly `text`, or null.
    static const Row* findRow(const std::string& text, int column);

    static inline std::vector<std::string> arlarr;  // kept for the developer tool; no lookup reads it
};

}  // namespace leaprun
