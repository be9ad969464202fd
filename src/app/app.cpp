#include "app/app.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "app/content_check.h"
#include "app/host_overlay.h"
#include "app/loaded_libraries.h"
#include "app/window_input.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/bridge/desktop_host_shell.h"
#include "platform/bridge/host_bridge_system.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/static_fields.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/render_frame.h"
#include "platform/render/renderer.h"
#include "platform/scene/state_dump.h"
#include "platform/ui/font_asset.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_system.h"
#include "platform/window/virtual_devices.h"
#include "platform/window/window.h"
#include "platform/world_render/step_poses.h"
#include "platform/world_render/world_renderer.h"

#ifndef LEAPRUN_CONTENT_DIR
#define LEAPRUN_CONTENT_DIR "content"
#endif

namespace leaprun {

namespace fs = std::filesystem;

namespace {

// Seed of the shared random generator: every headless run of the same arguments plays the same.
constexpr uint64_t kRandomSeed = 1;

void printError(const std::string& message) { std::fprintf(stderr, "leaprun: %s\n", message.c_str()); }

// Where the keyboard and pad focus is, for scripts that follow a menu played without a pointer.
Json focusState(World& world) {
    const UiFocus& focus = world.systemOf<UiSystem>().focus();
    auto path = [](const Component* c) { return c ? Json(c->gameObject()->path()) : Json(nullptr); };
    return {{"panel", path(focus.panel())}, {"button", path(focus.focused())}, {"frameShown", focus.frameShown()}};
}

Json actionsPressed(const Input& input) {
    Json actions = Json::array();
    for (InputAction a : input.actionsPressedThisFrame()) actions.push_back(inputActionName(a));
    return actions;
}

int runContentCheck(const std::string& contentDir) {
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        printError("--content: " + contentDir + " is not a folder");
        return kExitBadArguments;
    }
    std::vector<ContentFault> faults = checkContent(contentDir);
    for (const ContentFault& f : faults) printError(f.text());
    if (!faults.empty()) return kExitContentError;
    std::fputs("content checked: no faults\n", stdout);
    return kExitRan;
}

}  // namespace

// Builds scenes through the loader and applies the object overrides that name objects of the start
// scene or of the --scene one, as if their files said so: before any of their create hooks runs.
class App::OverridingSceneSource final : public SceneSource {
public:
    OverridingSceneSource(SceneSource& inner, const RunOptions& options, std::vector<std::string> scenes)
        : inner_(inner), options_(options), scenes_(std::move(scenes)), applied_(options.overrides.size(), false) {}

    std::vector<GameObject*> build(World& world, const std::string& sceneName) override {
        std::vector<GameObject*> staged = inner_.build(world, sceneName);
        if (std::find(scenes_.begin(), scenes_.end(), sceneName) == scenes_.end()) return staged;
        for (size_t i = 0; i < options_.overrides.size(); ++i) {
            bool applied = false;
            std::string problem = applyStagedOverride(world, staged, options_.overrides[i], applied);
            if (!problem.empty()) {
                world.discardStaged(staged);
                error_ = "--set: " + problem;
                throw ContentError(error_);
            }
            if (applied) applied_[i] = true;
        }
        return staged;
    }
    bool applied(size_t i) const { return applied_[i]; }
    // Set when an override, not the scene file, stopped a build.
    const std::string& error() const { return error_; }

private:
    SceneSource& inner_;
    const RunOptions& options_;
    std::vector<std::string> scenes_;
    std::vector<bool> applied_;
    std::string error_;
};

App::App(RunOptions options) : options_(std::move(options)), world_(std::make_unique<World>()) {}

App::~App() {
    world_.reset();
    if (prefs_) PreferenceStore::setCurrent(nullptr);
    prefs_.reset();  // before the log closes: it names any write it could not save
    if (logToFile_) Log::setFile("");
    if (options_.date) Clock::setToday({});
}

void App::useHostBridge(std::unique_ptr<HostBridge> bridge) { host_ = std::move(bridge); }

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

    fs::path prefsPath = options_.prefsInMemory       ? fs::path()
                         : options_.prefsFile.empty() ? PreferenceStore::defaultPath()
                                                      : fs::path(options_.prefsFile);
    prefs_ = prefsPath.empty() ? std::make_unique<PreferenceStore>(PreferenceStore::InMemory{})
                               : std::make_unique<PreferenceStore>(prefsPath);
    PreferenceStore::setCurrent(prefs_.get());

    if (host_) {
        // The platform's own shell (a phone's): --host describes only the desktop's simulated one.
        if (!options_.hostFile.empty()) return fail(kExitBadArguments, "--host: this build has its own host shell");
    } else {
        DesktopHostSettings hostSettings;
        if (!options_.hostFile.empty()) {
            std::string error;
            std::optional<DesktopHostSettings> loaded = DesktopHostSettings::load(options_.hostFile, error);
            if (!loaded) return fail(kExitBadArguments, "--host: " + error);
            hostSettings = std::move(*loaded);
        }
        host_ = std::make_unique<DesktopHostShell>(std::move(hostSettings));
    }
    world_->systemOf<HostBridgeSystem>().setBridge(host_.get());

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
        return fail(kExitBadArguments, "--scene: no scene \"" + options_.scene + "\" in " + contentDir +
                                           "/scenes.json" + didYouMean(options_.scene, scenes));
    }
    if (options_.date) {
        const LocalDate date = *options_.date;
        Clock::setToday([date] { return date; });
    }
    std::vector<std::string> overridden;
    if (!scenes.empty()) overridden.push_back(scenes.front());
    if (!options_.scene.empty()) overridden.push_back(options_.scene);
    overriding_ = std::make_unique<OverridingSceneSource>(*loader_, options_, overridden);
    world_->setSceneSource(overriding_.get());
    // Game-wide values before any scene, so that create hooks see them too.
    if (int status = applyOverrides(false); status != kExitRan) return status;
    // The start scene always runs its creation first: it sets up what later scenes expect to find
    // (scene-surviving managers, loaded preferences).
    try {
        if (!scenes.empty()) world_->loadSceneNow(scenes.front());
        if (!options_.scene.empty()) world_->loadSceneNow(options_.scene);
    } catch (const ContentError& e) {
        return fail(overriding_->error().empty() ? kExitContentError : kExitBadArguments, e.what());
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
        capture_ = createFrameCapture(options_.screenWidth, options_.screenHeight, error, gameFrameBuilder());
        if (!capture_) return fail(kExitBadArguments, "--screenshot: " + error);
        attachRendering();
    }
    // Opened before the run so that a path that cannot be written fails at once, not after it.
    if (!options_.dumpFile.empty()) {
        dump_.open(options_.dumpFile, std::ios::binary | std::ios::trunc);
        if (!dump_) return fail(kExitBadArguments, "--dump: cannot write " + options_.dumpFile);
    }
    if (!options_.mapFile.empty()) {
        if (!std::ofstream(options_.mapFile, std::ios::binary | std::ios::app))
            return fail(kExitBadArguments, "--map: cannot write " + options_.mapFile);
        map_ = std::make_unique<LevelMap>();
        if (input_) map_->recordPath(*world_);
    }
    if (!options_.traceFile.empty()) {
        trace_.open(options_.traceFile, std::ios::binary | std::ios::trunc);
        if (!trace_) return fail(kExitBadArguments, "--trace: cannot write " + options_.traceFile);
    }
    return kExitRan;
}

int App::applyOverrides(bool scenesUp) {
    for (size_t i = 0; i < options_.overrides.size(); ++i) {
        const std::string& assignment = options_.overrides[i];
        // Before the scenes only game-wide values; after them those again (a create hook may have
        // reset one) and the object overrides no scene file took, for objects the game made itself.
        if (!scenesUp && namesObject(assignment)) continue;
        if (scenesUp && overriding_ && overriding_->applied(i)) continue;
        if (std::string error = applyFieldOverride(*world_, assignment); !error.empty())
            return fail(kExitBadArguments, "--set: " + error);
    }
    return kExitRan;
}

void App::writeTraceLine() {
    Json line;
    line["frame"] = world_->time().frameCount;
    line["time"] = world_->time().time;
    line["objects"] = dumpObjects(*world_, options_.watch);
    line["updates"] = dumpUpdateOrder(*world_, &options_.watch);
    line["statics"] = StaticFields::dump();
    line["actions"] = actionsPressed(world_->input());
    line["focus"] = focusState(*world_);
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
    // One-shot sounds started in this frame, by clip, as the headless runner's null backend heard them.
    if (auto* audio = dynamic_cast<NullAudioBackend*>(AudioSystem::of(*world_).backend().get())) {
        const std::vector<AudioEvent>& events = audio->events();
        if (tracedAudioEvents_ > events.size()) tracedAudioEvents_ = 0;
        Json sounds = Json::array();
        for (size_t i = tracedAudioEvents_; i < events.size(); ++i)
            if (events[i].kind == AudioEvent::Kind::OneShot) sounds.push_back(events[i].clip);
        tracedAudioEvents_ = events.size();
        if (!sounds.empty()) line["sounds"] = std::move(sounds);
    }
    trace_ << line.dump() << '\n';
}

int App::runFrames() {
    if (input_) world_->setInputSource(&*input_);
    const uint64_t frames = options_.frameCount();
    const float dt = static_cast<float>(options_.frameTime);
    uint64_t ran = 0;
    for (uint64_t i = 1; i <= frames; ++i) {
        world_->frame(dt);
        ++ran;
        // A scene the game asked for that fails to build is a content error, even mid-run.
        if (!world_->lastLoadError().empty()) return fail(kExitContentError, world_->lastLoadError());
        if (trace_.is_open()) writeTraceLine();
        // After the first frame, once the level's objects have started and the character is placed.
        if (map_ && i == 1) map_->captureLevel(*world_);
        if (watcher_ && !watcher_(*world_, i)) break;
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
    if (int status = writeDump(); status != kExitRan) return status;
    if (int status = writeMap(); status != kExitRan) return status;
    Log::info(str("ran ", ran, " frames of ", options_.frameTime, " s on scene ", world_->activeSceneName()));
    return kExitRan;
}

int App::writeDump() {
    if (dump_.is_open()) {
        Json end = dumpWorld(*world_);
        end["focus"] = focusState(*world_);
        dump_ << end.dump(2) << '\n';
        dump_.flush();
        if (!dump_) return fail(kExitFailed, "--dump: writing " + options_.dumpFile + " failed");
    }
    return kExitRan;
}

int App::writeMap() {
    if (!map_) return kExitRan;
    std::string error;
    if (!map_->draw().writePng(options_.mapFile, error)) return fail(kExitFailed, "--map: " + error);
    return kExitRan;
}

void App::attachRendering() {
    world_->systemOf<StepPoses>();  // after the physics system the world is made with: it sees each step's result
}

RenderFrameBuilder App::gameFrameBuilder() {
    RenderFrameBuilder scene = defaultRenderFrameBuilder();
    auto* shell = dynamic_cast<DesktopHostShell*>(host_.get());
    if (!shell || !scene) return scene;
    struct Overlay {
        HostOverlay overlay;
        UiDrawList ui;
        Renderer* renderer = nullptr;
        FontId font = 0;
    };
    auto state = std::make_shared<Overlay>(Overlay{HostOverlay(*shell), {}, nullptr, 0});
    return [scene, state](const World& world, Renderer& renderer, int width, int height, RenderFrame& frame) {
        scene(world, renderer, width, height, frame);
        if (state->renderer != &renderer) {
            state->renderer = &renderer;
            std::string error;
            // The faces the game's own texts use by default, so both share one font and glyph atlas.
            state->font = renderer.loadFont(WorldRenderer::fontChain(FontAsset::kDefaultFile), error);
            if (!state->font) Log::error("host overlay: " + error);
        }
        // The game's UI list is the world renderer's own; the overlay goes on top of a copy.
        state->ui = frame.ui ? *frame.ui : UiDrawList{};
        state->overlay.draw(state->ui, state->font, width, height);
        frame.ui = &state->ui;
    };
}

int App::finish(int status) {
    world_.reset();  // its objects may still write preferences as they go
    if (prefs_) {
        PreferenceStore::setCurrent(nullptr);
        const bool saved = prefs_->flush(std::chrono::seconds(1));
        const size_t lost = prefs_->pendingWrites();
        const std::string file = prefs_->file().string();
        prefs_.reset();  // the log names what is lost
        if (!saved && status == kExitRan) {
            printError(str("preference store ", file, ": ", lost, " writes could not be saved"));
            status = kExitFailed;
        }
    }
    if (status == kExitRan && logToFile_ && Log::fileFailed())
        status = fail(kExitFailed, "--log: writing " + options_.logFile + " failed");
    return status;
}

int App::runHeadless() {
    if (int status = prepare(); status != kExitRan) return status;
    if (int status = openOutputs(); status != kExitRan) return status;
    if (int status = applyOverrides(true); status != kExitRan) return status;
    return finish(runFrames());
}


namespace {

// Seconds since this process started, from the kernel's record of its start.
double secondsSinceLaunch() {
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    double up = 0;
    uptime >> up;
    // Field 22 (start time in clock ticks since boot) counts from after the command name's ')'.
    size_t close = text.rfind(')');
    if (close == std::string::npos || !(up > 0)) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return -1;
    return up - static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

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

    // Before the scenes, so that nothing they start plays into the silent stand-in.
    std::shared_ptr<AudioBackend> audio = AudioSystem::open(AudioBackendChoice::Auto);
    if (audio->name() == "mixer") Log::info("audio: playing through SDL2_mixer");  // else open() said why not
    AudioSystem::of(*world_).setBackend(std::move(audio));
    if (int status = prepare(); status != kExitRan) return status;
    if (int status = openOutputs(); status != kExitRan) return status;
    if (int status = applyOverrides(true); status != kExitRan) return status;
    attachRendering();
    // A scripted play runs fixed frames, so that it plays the same every time; a person's runs on real time.
    const bool scripted = options_.scriptedWindow();
    const float dt = static_cast<float>(options_.frameTime);
    const uint64_t frames = options_.frames || options_.seconds ? options_.frameCount() : 0;  // 0: until closed
    world_->setFixedFrameTime(scripted ? dt : 0);
    world_->setScreenSize({static_cast<float>(window->drawableWidth()), static_cast<float>(window->drawableHeight())});
    std::unique_ptr<VirtualDevices> devices;
    if (input_) {
        devices = VirtualDevices::create(*window, error);
        if (!devices) return fail(kExitFailed, "--input: " + error);
    }
    std::optional<HostOverlay> overlay;
    if (auto* shell = dynamic_cast<DesktopHostShell*>(host_.get())) overlay.emplace(*shell);
    WindowInputSource input;
    world_->setInputSource(&input);
    const RenderFrameBuilder build = gameFrameBuilder();
    std::vector<WindowEvent> events;
    // The script's events are sent as the window's own, in the first frame that starts at or after them.
    size_t nextEvent = 0;
    std::vector<Vec2> tapReleases;
    auto sendScript = [&](uint64_t frame) {
        for (Vec2 at : tapReleases) devices->mouseButton(at, false, error);
        tapReleases.clear();
        const double elapsed = static_cast<double>(frame) * dt + 1e-9;
        for (; nextEvent < input_->events().size() && input_->events()[nextEvent].seconds <= elapsed; ++nextEvent) {
            const InputScript::Event& e = input_->events()[nextEvent];
            using Kind = InputEvent::Kind;
            const Kind kind = e.event.kind;
            const bool down = kind == Kind::KeyDown || kind == Kind::PointerDown || kind == Kind::ButtonDown;
            bool sent = true;
            if (kind == Kind::Focus) sent = devices->focus(e.event.focused, error);
            else if (kind == Kind::ButtonDown || kind == Kind::ButtonUp)
                sent = devices->controllerButton(e.event.button, down, error);
            else if (kind == Kind::KeyDown || kind == Kind::KeyUp)
                sent = devices->key(e.event.key, down, error);
            else sent = devices->mouseButton(e.event.position, down, error);
            if (!sent) Log::warning("--input: " + error);
            if (e.tap) tapReleases.push_back(e.event.position);
        }
    };
    std::string drawnScene;
    auto last = std::chrono::steady_clock::now();
    uint64_t frame = 0;
    for (; !input.quitRequested() && (frames == 0 || frame < frames); ++frame) {
        if (devices) sendScript(frame);
        events.clear();
        window->pumpEvents(events);
        const int width = window->drawableWidth(), height = window->drawableHeight();
        if (overlay) overlay->filter(events, width, height);
        input.take(events);
        auto now = std::chrono::steady_clock::now();
        world_->frame(std::chrono::duration<float>(now - last).count());  // the world clamps long frames
        last = now;
        if (!world_->lastLoadError().empty()) return fail(kExitContentError, world_->lastLoadError());
        RenderFrame drawn;
        drawn.alpha = world_->time().physicsAlpha;
        build(*world_, *renderer, width, height, drawn);
        renderer->render(drawn, width, height);
        window->swapBuffers();
        if (drawnScene != world_->activeSceneName()) {
            drawnScene = world_->activeSceneName();
            char after[32];
            std::snprintf(after, sizeof after, "%.3f", secondsSinceLaunch());
            Log::info(str("first frame of scene ", drawnScene, " drawn ", after, " s after launch"));
        }
    }
    world_->setInputSource(nullptr);
    if (int status = writeDump(); status != kExitRan) return status;
    Log::info(str("played ", frame, " frames on scene ", world_->activeSceneName()));
    // Objects may still reach the GL context and audio device while they are destroyed.
    const int status = finish(kExitRan);
    renderer.reset();
    return status;
}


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
    if (options->check) return runContentCheck(options->contentDir.empty() ? defaultContentDir() : options->contentDir);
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
