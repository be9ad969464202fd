// The game's entry on Android: SDL's activity (com.leaprun.host.LeaprunActivity) loads libmain.so and
// runs SDL_main on the game's own thread. Built by the NDK only (android/app/build.gradle).
#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/phone_start.h"
#include "platform/core/log.h"
#include "platform/jni/jni_host_bridge.h"

namespace {

constexpr const char* kHostClass = "com.leaprun.host.LeaprunActivity";

// Files packed under the APK's assets/content/, read through SDL, which opens relative paths as assets.
std::optional<std::string> readAsset(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(("content/" + path).c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    for (size_t got; (got = SDL_RWread(file, chunk, 1, sizeof chunk)) > 0;) bytes.append(chunk, got);
    SDL_RWclose(file);
    return bytes;
}

}  // namespace

extern "C" int SDL_main(int, char**) {
    using namespace leaprun;
    const char* files = SDL_AndroidGetInternalStoragePath();  // the activity's getFilesDir()
    if (!files) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Leaprun", "No storage for the game's files.", nullptr);
        return kExitFailed;
    }
    std::string error;
    if (!preparePhoneContent(files, ContentUnpacker(readAsset), error)) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Leaprun", error.c_str(), nullptr);
        return kExitContentError;
    }

    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    auto bridge = std::make_unique<JniHostBridge>(vm, activity);
    env->DeleteLocalRef(activity);  // the bridge keeps its own global reference
    if (!bridge->registerMessageReceiver(kHostClass, error)) Log::error("host messages: " + error);

    App app(phoneRunOptions(files));
    app.useHostBridge(std::move(bridge));
    return app.runWindowed();
}
