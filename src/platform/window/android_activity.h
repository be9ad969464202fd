#pragma once
// What SDL's Android activity hands the game (Android builds only): its private files folder, the
// files packed in the app as assets, its Java VM and activity object (for the JNI host bridge), and an
// error box for a start that cannot go on.
#include <optional>
#include <string>

namespace leaprun::android_activity {

// The activity's getFilesDir(); empty when it has none.
std::string filesFolder();

// A file packed under the app's assets/, by its path there.
std::optional<std::string> readAsset(const std::string& path);

// The process's JavaVM* and a new local reference (jobject) to the activity, typed as SDL hands
// them out; the caller deletes the reference once it holds its own.
void* javaVm();
void* activityLocalRef();

void showError(const std::string& text);

}  // namespace leaprun::android_activity
