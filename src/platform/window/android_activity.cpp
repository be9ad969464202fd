/*
 * Thin wrappers over SDL's Android calls that turn a null result into an empty string or nullopt
 * where a string is returned.
 */
#ifdef __ANDROID__
#include "platform/window/android_activity.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_system.h>
#include <jni.h>

namespace leaprun::android_activity {

std::string filesFolder() {
    const char* path = SDL_AndroidGetInternalStoragePath();
    return path ? path : "";
}

std::optional<std::string> readAsset(const std::string& path) {
    // SDL opens a relative path as an asset of the app.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    // Reads until nothing more comes, so the size need not be known: 40000 bytes can arrive as
    // 16384, 16384 and 7232.
    for (size_t got; (got = SDL_RWread(file, chunk, 1, sizeof chunk)) > 0;) bytes.append(chunk, got);
    SDL_RWclose(file);
    return bytes;
}

void* javaVm() {
    // A JNIEnv belongs to one thread; the JavaVM taken from it serves all.
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK) return nullptr;
    return vm;
}

void* activityLocalRef() { return SDL_AndroidGetActivity(); }

void showError(const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Leaprun", text.c_str(), nullptr);
}

}  // namespace leaprun::android_activity
#endif
