#include "app/app.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/scene/state_dump.h"

#if LEAPRUN_HAS_PREFS
#include "platform/prefs/preference_store.h"
#endif
#if LEAPRUN_HAS_BRIDGE
#include "platform/bridge/desktop_host_shell.h"
#include "platform/bridge/host_bridge_system.h"
#endif

#if LEAPRUN_HAS_AUDIO
#include "platform/audio/audio_system.h"
#endif
#if LEAPRUN_HAS_RENDER && LEAPRUN_HAS_WINDOW
#include <chrono>

#include "app/loaded_libraries.h"
#include "app/window_input.h"
#include "platform/render/render_frame.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#endif

#ifndef LEAPRUN_CONTENT_DIR
#define LEAPRUN_CONTENT_DIR "content"
#endif

namespace leaprun {

namespace fs = std::filesystem;

namespace {

// Seed of the shared random generator: every headless run of the same arguments plays the same.
constexpr uint64_t kRandomSeed = 1;

void printError(const std::string& message) { std::fprintf(stderr, "leaprun: %s\n", message.c_str()); }

}  // namespace

App::App(RunOptions options) : options_(std::move(options)), world_(std::make_unique<World>()) {}

App::~App() {
    world_.reset();
#if LEAPRUN_HAS_PREFS
    if (prefs_) PreferenceStore::setCurrent(nullptr);
#endif
    if (logToFile_) Log::setFile("");
}

int App::fail(int status, const std::string& message) {
    printError(message);
    // The console is off while the log goes to a file, so the file gets the reason too.
    if (logToFile_) Log::error(message);
    return status;
}

std::string defaultContentDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "content";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return LEAPRUN_CONTENT_DIR;
}

int App::prepare() {
    if (!options_.logFile.empty()) {
        if (!Log::setFile(options_.logFile)) return fail(kExitBadArguments, "--log: cannot write " + options_.logFile);
        logToFile_ = true;
        Log::setConsole(false);
    }
    Random::seed(kRandomSeed);

#if LEAPRUN_HAS_PREFS
    fs::path prefsPath = options_.prefsFile.empty() ? PreferenceStore::defaultPath() : fs::path(options_.prefsFile);
    prefs_ = prefsPath.empty() ? std::make_unique<PreferenceStore>(PreferenceStore::InMemory{})
                               : std::make_unique<PreferenceStore>(prefsPath);
    PreferenceStore::setCurrent(prefs_.get());
#endif

#if LEAPRUN_HAS_BRIDGE
    DesktopHostSettings hostSettings;
    if (!options_.hostFile.empty()) {
        std::string error;
        std::optional<DesktopHostSettings> loaded = DesktopHostSettings::load(options_.hostFile, error);
        if (!loaded) return fail(kExitBadArguments, "--host: " + error);
        hostSettings = std::move(*loaded);
    }
    host_ = std::make_unique<DesktopHostShell>(std::move(hostSettings));
    world_->systemOf<HostBridgeSystem>().setBridge(host_.get());
#else
    if (!options_.hostFile.empty()) return fail(kExitBadArguments, "--host: this build has no host shell");
#endif

    const bool contentGiven = !options_.contentDir.empty();
    const std::string contentDir = contentGiven ? options_.contentDir : defaultContentDir();
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec))
        return fail(contentGiven ? kExitBadArguments : kExitContentError,
                    (contentGiven ? "--content: " : "") + contentDir + " is not a folder");

    world_->setFixedFrameTime(static_cast<float>(options_.frameTime));
    world_->setScreenSize({static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)});
    loader_ = std::make_unique<SceneLoader>(contentDir);
    try {
        loader_->loadProject(*world_);
    } catch (const ContentError& e) {
        return fail(kExitContentError, e.what());
    }

    const std::vector<std::string>& scenes = loader_->sceneNames();
    if (!options_.scene.empty() && std::find(scenes.begin(), scenes.end(), options_.scene) == scenes.end()) {
        std::string near = nearestName(options_.scene, scenes);
        return fail(kExitBadArguments, "--scene: no scene \"" + options_.scene + "\" in " + contentDir +
                                           "/scenes.json" + (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
    }
    // The start scene always runs its creation first: it sets up what later scenes expect to find
    // (scene-surviving managers, loaded preferences).
    try {
        if (!scenes.empty()) world_->loadSceneNow(scenes.front());
        if (!options_.scene.empty()) world_->loadSceneNow(options_.scene);
    } catch (const ContentError& e) {
        return fail(kExitContentError, e.what());
    }
    return kExitRan;
}

int App::openOutputs() {
    if (!options_.inputFile.empty()) {
        std::string error;
        input_ = InputScript::load(options_.inputFile, options_.frameTime, error);
        if (!input_) return fail(kExitBadArguments, "--input: " + error);
    }
    if (!options_.screenshotFile.empty()) {
        std::string error;
        capture_ = createFrameCapture(options_.screenWidth, options_.screenHeight, error);
        if (!capture_) return fail(kExitBadArguments, "--screenshot: " + error);
    }
    // Opened before the run so that a path that cannot be written fails at once, not after it.
    if (!options_.dumpFile.empty()) {
        dump_.open(options_.dumpFile, std::ios::binary | std::ios::trunc);
        if (!dump_) return fail(kExitBadArguments, "--dump: cannot write " + options_.dumpFile);
    }
    if (!options_.traceFile.empty()) {
        trace_.open(options_.traceFile, std::ios::binary | std::ios::trunc);
        if (!trace_) return fail(kExitBadArguments, "--trace: cannot write " + options_.traceFile);
    }
    return kExitRan;
}

int App::applyOverrides() {
    for (const std::string& assignment : options_.overrides)
        if (std::string error = applyFieldOverride(*world_, assignment); !error.empty())
            return fail(kExitBadArguments, "--set: " + error);
    return kExitRan;
}

void App::writeTraceLine() {
    Json line;
    line["frame"] = world_->time().frameCount;
    line["time"] = world_->time().time;
    line["objects"] = dumpObjects(*world_, options_.watch);
#if LEAPRUN_HAS_BRIDGE
    // Calls into the host shell made in this frame, so ad and page flows can be followed frame by frame.
    if (auto* shell = dynamic_cast<DesktopHostShell*>(host_.get())) {
        Json calls = Json::array();
        for (const DesktopHostShell::Record& r : shell->takeNewRecords()) {
            // "call" reads as the log has it; "method" and "args" are for scripts that check them.
            Json args = Json::array();
            for (const HostArg& a : r.args) std::visit([&](const auto& v) { args.push_back(v); }, a);
            Json call{{"call", describeHostCall(r.method, r.args)}, {"method", r.method}, {"args", std::move(args)}};
            if (!r.error.empty()) call["error"] = r.error;
            calls.push_back(std::move(call));
        }
        if (!calls.empty()) line["host"] = std::move(calls);
    }
#endif
    trace_ << line.dump() << '\n';
}

int App::runFrames() {
    if (input_) world_->setInputSource(&*input_);
    const uint64_t frames = options_.frameCount();
    const float dt = static_cast<float>(options_.frameTime);
    for (uint64_t i = 1; i <= frames; ++i) {
        world_->frame(dt);
        // A scene the game asked for that fails to build is a content error, even mid-run.
        if (!world_->lastLoadError().empty()) return fail(kExitContentError, world_->lastLoadError());
        if (trace_.is_open()) writeTraceLine();
        if (capture_ && i == options_.screenshotFrame) {
            std::string error;
            if (!capture_->capture(*world_, options_.screenshotFile, error)) return fail(kExitFailed, "--screenshot: " + error);
        }
    }
    world_->setInputSource(nullptr);
    if (trace_.is_open()) {
        trace_.flush();
        if (!trace_) return fail(kExitFailed, "--trace: writing " + options_.traceFile + " failed");
    }
    if (dump_.is_open()) {
        dump_ << dumpWorld(*world_).dump(2) << '\n';
        dump_.flush();
        if (!dump_) return fail(kExitFailed, "--dump: writing " + options_.dumpFile + " failed");
    }
    Log::info(str("ran ", frames, " frames of ", options_.frameTime, " s on scene ", world_->activeSceneName()));
    return kExitRan;
}

int App::runHeadless() {
    if (int status = prepare(); status != kExitRan) return status;
    if (int status = openOutputs(); status != kExitRan) return status;
    if (int status = applyOverrides(); status != kExitRan) return status;
    return runFrames();
}

#if LEAPRUN_HAS_RENDER && LEAPRUN_HAS_WINDOW

int App::runWindowed() {
    WindowSettings settings;
    settings.width = options_.screenWidth;
    settings.height = options_.screenHeight;
    std::string error;
    std::unique_ptr<Window> window = Window::create(settings, error);
    if (!window) return fail(kExitFailed, error);
    pinLoadedLibraries();
    const ShaderDialect dialect = window->glIsEmbedded() ? ShaderDialect::Embedded300 : ShaderDialect::Desktop330;
    std::unique_ptr<Renderer> renderer = Renderer::create(dialect, error);
    if (!renderer) return fail(kExitFailed, "rendering: " + error);

    if (int status = prepare(); status != kExitRan) return status;
    world_->setFixedFrameTime(0);  // real time
    world_->setScreenSize({static_cast<float>(window->drawableWidth()), static_cast<float>(window->drawableHeight())});
#if LEAPRUN_HAS_AUDIO
    AudioSystem::of(*world_).setBackend(AudioSystem::open(AudioBackendChoice::Auto));
#endif
    WindowInput input;
    world_->setInputSource(&input);
    const RenderFrameBuilder build = defaultRenderFrameBuilder();
    std::vector<WindowEvent> events;
    auto last = std::chrono::steady_clock::now();
    while (!input.quitRequested()) {
        events.clear();
        window->pumpEvents(events);
        input.take(events);
        auto now = std::chrono::steady_clock::now();
        world_->frame(std::chrono::duration<float>(now - last).count());  // the world clamps long frames
        last = now;
        const int width = window->drawableWidth(), height = window->drawableHeight();
        RenderFrame frame;
        frame.alpha = world_->time().physicsAlpha;
        build(*world_, *renderer, width, height, frame);
        renderer->render(frame, width, height);
        window->swapBuffers();
    }
    world_->setInputSource(nullptr);
    Log::info(str("played ", world_->time().frameCount, " frames on scene ", world_->activeSceneName()));
    // Objects may still reach the GL context and audio device while they are destroyed.
    world_.reset();
    renderer.reset();
    return kExitRan;
}

#else

int App::runWindowed() {
    // Without a window in this build, play the start scene headless so that the default command
    // still runs the game's code.
    std::fprintf(stderr, "leaprun: this build has no window; running the start scene headless for %g s "
                         "(see --help for the headless runner)\n", RunOptions::kDefaultSeconds);
    options_.headless = true;
    return runHeadless();
}

#endif

int runCommandLine(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    std::optional<RunOptions> options = parseRunOptions(args, error);
    if (!options) {
        printError(error);
        return kExitBadArguments;
    }
    if (options->help) {
        std::fputs(runUsage().c_str(), stdout);
        return kExitRan;
    }
    try {
        const bool headless = options->headless;
        App app(std::move(*options));
        return headless ? app.runHeadless() : app.runWindowed();
    } catch (const ContentError& e) {
        printError(e.what());
        return kExitContentError;
    } catch (const std::exception& e) {
        printError(std::string("unexpected failure: ") + e.what());
        return kExitFailed;
    }
}

}  // namespace leaprun
