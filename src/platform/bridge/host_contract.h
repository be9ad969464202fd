#pragma once
// Names the host shell fixes: the class whose static methods the game calls (it is also the activity
// class), the methods it offers, and the object its messages address. docs/android.md states the same
// contract for the Android shell.
namespace leaprun::host_contract {

inline constexpr const char* kHostClass = "com.leaprun.host.LeaprunActivity";
inline constexpr const char* kMessageTarget = "ADManager";

struct StaticMethod {
    const char* name;
    const char* signature;
};

// Every static method of the host class, with its JNI signature.
inline constexpr StaticMethod kStaticMethods[] = {
    {"showBanner", "()V"},
    {"showInsert", "()V"},
    {"showInsertSzie", "(I)V"},
    {"FullScreenVideo", "()V"},
    {"showNative", "(III)V"},
    {"hideNative", "()V"},
    {"showNativeImage", "(III)V"},
    {"hideNativeImage", "()V"},
    {"nativeImageBtnClicked", "()V"},
    {"showVideo", "()V"},
    {"enterVivoGameCenter", "()V"},
    {"onEvent", "(Ljava/lang/String;)V"},
    {"yszc", "()V"},
    {"more", "()V"},
    {"slts", "(ILjava/lang/String;)V"},
    {"exitGame", "()V"},
    {"androidToast", "(Ljava/lang/String;)V"},
};

// The int methods of the activity.
inline constexpr const char* kActivityQueries[] = {"getGGtype", "getLanguageType"};

}  // namespace leaprun::host_contract
