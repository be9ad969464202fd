#pragma once
// The end state a run of `leaprun --dump FILE` wrote, read by object path: the dump lists every object,
// inactive ones too, flat, each with its whole path.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/files.h"

namespace leaprun::test_support {

struct RunDump {
    nlohmann::json end;

    // The dump in `file`; a missing or malformed one reads as discarded (`end.is_discarded()`).
    static RunDump read(const std::filesystem::path& file) {
        return {nlohmann::json::parse(readFile(file), nullptr, false)};
    }

    // The object at `path`, or null.
    const nlohmann::json* object(const std::string& path) const {
        if (!end.contains("objects")) return nullptr;
        for (const nlohmann::json& o : end["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    bool shown(const std::string& path) const {
        const nlohmann::json* o = object(path);
        return o && (*o)["activeInHierarchy"] == true;
    }
    // The fields of the object's component of `type`, or null.
    nlohmann::json fields(const std::string& path, const std::string& type) const {
        if (const nlohmann::json* o = object(path))
            for (const nlohmann::json& c : (*o)["components"])
                if (c["type"] == type) return c["fields"];
        return nullptr;
    }
    // The text of the object's UiText, or "" when it has none.
    std::string text(const std::string& path) const {
        nlohmann::json f = fields(path, "UiText");
        return f.is_null() ? "" : f["text"].get<std::string>();
    }
};

}  // namespace leaprun::test_support
