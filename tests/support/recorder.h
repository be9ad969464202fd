#pragma once
// A behaviour that records its hooks into a shared journal, for lifecycle-order tests.
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace leaprun::test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    void clear() { lines.clear(); }
};

class Recorder : public Component {
public:
    // Set before the component exists, so that its create and enable hooks are journaled too.
    static inline Journal* nextJournal = nullptr;
    static inline std::string nextLabel;
    static inline bool nextLogsSteps = false;

    Journal* journal = nextJournal;
    std::string label = nextLabel;
    bool logsSteps = nextLogsSteps;
    int updates = 0;

    void onCreate() override { log("create"); }
    void onEnable() override { log("enable"); }
    void onStart() override { log("start"); }
    void onUpdate() override {
        ++updates;
        log("update");
    }
    void onPhysicsStep() override {
        if (logsSteps) log("step");
    }
    void onLateUpdate() override { log("late"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }

private:
    void log(const char* what) {
        if (journal) journal->add(label + "." + what);
    }
};

// Adds a recorder (or a type derived from it) to an object and names it after the object.
template <class R = Recorder>
R* record(GameObject* o, Journal& j, bool logSteps = false) {
    Recorder::nextJournal = &j;
    Recorder::nextLabel = o->name();
    Recorder::nextLogsSteps = logSteps;
    auto* r = o->addComponent<R>();
    Recorder::nextJournal = nullptr;
    Recorder::nextLogsSteps = false;
    return r;
}

}  // namespace leaprun::test
