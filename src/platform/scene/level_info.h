#pragma once
// What a level's scene file says about the level besides its objects (the file's "level" record): what
// the level select, the content check and the replays read without playing it.
#include <string>
#include <vector>

#include "platform/core/field.h"

namespace leaprun {

enum class ReplayGoal { Finish, AllStars };

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::ReplayGoal, {"Finish", leaprun::ReplayGoal::Finish}, {"AllStars", leaprun::ReplayGoal::AllStars});

namespace leaprun {

// An input script that plays the level from a fresh store to its goal within `seconds`.
struct LevelReplay {
    std::string input;  // content path of the script
    ReplayGoal goal = ReplayGoal::Finish;
    float seconds = 0;
    template <class V>
    void visit(V& v) {
        v("input", input);
        v("goal", goal);
        v("seconds", seconds);
    }
};

struct LevelInfo {
    std::string title;  // empty: screens show the scene's name
    std::string theme;  // which of the game's looks the level wears
    float parSeconds = 0;  // a plain run's length; 0 when not given
    std::vector<LevelReplay> replays;
    template <class V>
    void visit(V& v) {
        v("title", title);
        v("theme", theme);
        v("parSeconds", parSeconds);
        v("replays", replays);
    }
};

}  // namespace leaprun
