#pragma once
// The host bridge on Android: static methods of the host class and int methods of the activity called
// over JNI, and a native method through which the Java side posts messages from any of its threads.
// The game's main thread never returns to Java, so every call runs inside its own local reference frame;
// Java exceptions are cleared, logged and returned as errors, never left pending.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/bridge/host_bridge.h"

namespace leaprun {

class JniHostBridge final : public HostBridge {
public:
    // The name and signature of the native method the host class declares:
    //   static native void nativePostMessage(String object, String method, String payload);
    static constexpr const char* kPostMethod = "nativePostMessage";
    static constexpr const char* kPostSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    // `activity` may be null (queries then fail and classes are found by the system loader); the bridge
    // keeps its own global reference. Host classes are loaded through the activity's class loader, since
    // a native thread's FindClass sees only the system classes.
    JniHostBridge(JavaVM* vm, jobject activity);
    ~JniHostBridge() override;

    // Binds the host class's native post method to this bridge's queue. One bridge receives at a time;
    // a later registration takes over. False with the reason when the class or method is missing.
    bool registerMessageReceiver(std::string_view hostClass, std::string& error);

protected:
    HostCallResult doCallStatic(const std::string& className, const std::string& method, const HostArgs& args) override;
    HostIntResult doActivityInt(const std::string& method) override;

private:
    JNIEnv* env(std::string& error);
    jclass findClass(JNIEnv* env, const std::string& dottedName, std::string& error);

    JavaVM* vm_;
    jobject activity_ = nullptr;     // global reference
    jobject classLoader_ = nullptr;  // global reference to the activity's loader
    std::map<std::string, jclass, std::less<>> classes_;  // global references
};

// Conversions between our UTF-8 and Java's UTF-16 (JNI's own "modified UTF-8" differs for NUL and for
// characters outside the basic plane). Unpaired surrogates read as U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace leaprun
