// The game's entry on Android: SDL's activity (com.leaprun.host.LeaprunActivity) loads libmain.so and
// runs SDL_main on the game's own thread. Built by the NDK only (android/native/game_library.cmake).
#include <memory>
#include <string>

#include "app/app.h"
#include "app/phone_start.h"
#include "platform/core/log.h"
#include "platform/jni/jni_host_bridge.h"
#include "platform/window/android_activity.h"

extern "C" int SDL_main(int, char**) {
    using namespace leaprun;
    constexpr const char* kHostClass = "com.leaprun.host.LeaprunActivity";
    const std::string files = android_activity::filesFolder();
    if (files.empty()) {
        android_activity::showError("No storage for the game's files.");
        return kExitFailed;
    }
    // The packed content is under assets/content/ (android/app/build.gradle).
    ContentUnpacker unpacker([](const std::string& path) { return android_activity::readAsset("content/" + path); });
    std::string error;
    if (!preparePhoneContent(files, unpacker, error)) {
        android_activity::showError(error);
        return kExitContentError;
    }

    auto* vm = static_cast<JavaVM*>(android_activity::javaVm());
    auto activity = static_cast<jobject>(android_activity::activityLocalRef());
    auto bridge = std::make_unique<JniHostBridge>(vm, activity);  // holds its own global reference
    JNIEnv* env = nullptr;
    if (activity && vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) env->DeleteLocalRef(activity);
    if (!bridge->registerMessageReceiver(kHostClass, error)) Log::error("host messages: " + error);

    App app(phoneRunOptions(files));
    app.useHostBridge(std::move(bridge));
    return app.runWindowed();
}
