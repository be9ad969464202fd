#pragma once
// The application: one world, its scene loader and the services around it (preference store, host
// shell, scripted input, offscreen capture), run either headless for a fixed number of deterministic
// frames or in a window.
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_capture.h"
#include "app/input_script.h"
#include "app/level_map.h"
#include "app/run_options.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"

namespace leaprun {

class PreferenceStore;
class HostBridge;

enum ExitStatus : int {
    kExitRan = 0,
    kExitFailed = 1,        // something no argument or content explains (out of memory, a bug)
    kExitBadArguments = 2,  // the message names the flag
    kExitContentError = 3,  // the message names the file and the location
};

class App {
public:
    explicit App(RunOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The host shell to talk to instead of the desktop's simulated one (a phone's JNI bridge). Before
    // a run.
    void useHostBridge(std::unique_ptr<HostBridge> bridge);

    // For tools that play the game in-process, before a headless run: input from a script in memory
    // (in place of --input), and a look at the world after each frame, whose false ends the run there.
    void useInput(InputScript script) { input_ = std::move(script); }
    using FrameWatcher = std::function<bool(World& world, uint64_t frame)>;
    void watchFrames(FrameWatcher watcher) { watcher_ = std::move(watcher); }
    // The script being played, if any (a watcher may change what comes next).
    InputScript* input() { return input_ ? &*input_ : nullptr; }

    // Runs options.frameCount() frames of options.frameTime each; returns an ExitStatus.
    int runHeadless();
    // Plays in a window until it is closed; returns an ExitStatus.
    int runWindowed();

    World& world() { return *world_; }

private:
    // Opens the log, preference store, host shell and content, then the start scene and --scene.
    int prepare();
    int openOutputs();
    // Applies --set: before the scenes the game-wide values, after them what the scenes did not take.
    int applyOverrides(bool scenesUp);
    int runFrames();
    int writeDump();
    int writeMap();
    void writeTraceLine();
    // The builder of the game's frames: the world as drawn, with the host shell's overlay over its UI.
    RenderFrameBuilder gameFrameBuilder();
    // Objects moved in physics steps are drawn between their last two steps.
    void attachRendering();
    int fail(int status, const std::string& message);
    // Closes the world, then the preference store: a run whose writes could not be saved, or whose log
    // file could not take its lines, failed (as one whose dump could not be written does).
    int finish(int status);

    RunOptions options_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<HostBridge> host_;
    std::unique_ptr<SceneLoader> loader_;
    class OverridingSceneSource;
    std::unique_ptr<OverridingSceneSource> overriding_;
    std::optional<InputScript> input_;
    std::unique_ptr<FrameCapture> capture_;
    std::ofstream dump_, trace_;
    std::unique_ptr<LevelMap> map_;
    FrameWatcher watcher_;
    bool logToFile_ = false;
    size_t tracedAudioEvents_ = 0;  // audio events already on a trace line
    // Last, so that it goes first: objects may still reach the services above while they are destroyed.
    std::unique_ptr<World> world_;
};

// The content folder when --content is not given: "content" beside the executable when there is one,
// else the source tree's.
std::string defaultContentDir();

// main(): parses the arguments, prints --help or the error, runs the app. Returns the exit status.
int runCommandLine(int argc, char** argv);

}  // namespace leaprun
