/*
 * Loads the translation table on first use and answers exact-text lookups in it. findRow gets its
 * rows from languageArray, which parses the file once per content folder and keeps the result
 * while the process runs, so later edits to the file do not show until a restart.
 */
#include "localization/language_config.h"

#include <map>

#include "platform/core/assets.h"
#include "platform/core/json.h"
#include "platform/core/log.h"

namespace leaprun {

std::vector<LanguageConfig::Row> LanguageConfig::parse(const std::string& text, const std::string& fileName) {
    const Json doc = parseContentJson(text, fileName);
    if (!doc.is_object() || !doc.contains("rows") || !doc["rows"].is_array())
        throw ContentError(fileName + ": expected {\"rows\": [[version, Chinese, English], ...]}");
    std::vector<Row> rows;
    for (size_t i = 0; i < doc["rows"].size(); ++i) {
        const Json& r = doc["rows"][i];
        if (!r.is_array() || r.size() != 3 || !r[0].is_string() || !r[1].is_string() || !r[2].is_string())
            throw ContentError(str(fileName, ": /rows/", i, ": expected three strings [version, Chinese, English]"));
        rows.push_back({r[0].get<std::string>(), r[1].get<std::string>(), r[2].get<std::string>()});
    }
    return rows;
}

const std::vector<LanguageConfig::Row>& LanguageConfig::languageArray() {
    // By content folder: tests and tools switch folders within one process.
    static std::map<std::string, std::vector<Row>> tables;
    const std::string& root = Assets::contentRoot();
    if (auto it = tables.find(root); it != tables.end()) return it->second;
    // Creates the empty entry before reading, so a failed load is remembered too and logs its
    // error only once. References handed out stay valid when other folders are added, because a
    // std::map does not move its elements.
    std::vector<Row>& rows = tables[root];
    std::string error;
    const std::string file = Assets::resolve(kTableFile, error);
    try {
        if (file.empty()) throw ContentError(error);
        // Assigned only after the whole file has parsed, so one bad row leaves the table empty,
        // not half filled.
        rows = parse(readContentFile(file), kTableFile);
    } catch (const ContentError& e) {
        Log::error(str("translation table: ", e.what()));
    }
    return rows;
}

const LanguageConfig::Row* LanguageConfig::findRow(const std::string& text, int column) {
    if (column < 0 || column > 2) return nullptr;
    for (const Row& row : languageArray())
        if (row[static_cast<size_t>(column)] == text) return &row;
    return nullptr;
}

}  // namespace leaprun
