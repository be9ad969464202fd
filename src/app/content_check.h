#pragma once
// `leaprun --check`: what a designer runs before committing content. Every scene of the scene list is
// built as a load would build it (nothing runs), and the numbered levels are held to what a level
// needs to be playable and scored. Each fault names its file and where in it.
#include <string>
#include <vector>

namespace leaprun {

struct ContentFault {
    std::string file;   // content path, e.g. "scenes/Level 2.json"
    std::string where;  // an object's path in the scene, or empty for the file as a whole
    std::string message;

    std::string text() const;
};

// The tags content may use, from content/tags.json ({"tags": [...]}). Throws ContentError.
std::vector<std::string> loadTagList(const std::string& contentDir);

// Checks the content folder; an empty list means it passed.
std::vector<ContentFault> checkContent(const std::string& contentDir);

// The level number of a scene named "Level n" (n from 1), or 0.
int levelNumberOf(const std::string& sceneName);

}  // namespace leaprun
