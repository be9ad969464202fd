#pragma once
// The Java VM the JNI tests share, with the test host class on its class path.
#include <jni.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/jni/jni_host_bridge.h"

namespace leaprun {

// One VM per process (a VM cannot be created again once destroyed), with the test host class on its
// class path and JNI's own checking on, so misuse of the interface aborts the test.
struct Vm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass hostClass = nullptr;

    Vm() {
        std::string classPath = std::string("-Djava.class.path=") + LEAPRUN_JNI_HOST_CLASSES;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return;
        hostClass = static_cast<jclass>(env->NewGlobalRef(env->FindClass("com/leaprun/host/LeaprunActivity")));
    }

    // A fresh activity object with the given answers.
    jobject activity(int ggType, int languageType) {
        jobject a = env->NewObject(hostClass, env->GetMethodID(hostClass, "<init>", "()V"));
        env->SetIntField(a, env->GetFieldID(hostClass, "ggType", "I"), ggType);
        env->SetIntField(a, env->GetFieldID(hostClass, "languageType", "I"), languageType);
        return a;
    }

    // The calls the Java side saw since the last look, one per element.
    std::vector<std::string> takeCalls() {
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(
            hostClass, env->GetStaticMethodID(hostClass, "takeCalls", "()Ljava/lang/String;")));
        EXPECT_FALSE(env->ExceptionCheck());
        std::string all = utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(env->GetStringChars(s, nullptr)),
                                                     static_cast<size_t>(env->GetStringLength(s))));
        env->DeleteLocalRef(s);
        std::vector<std::string> out;
        size_t start = 0;
        while (!all.empty() && start <= all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            out.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    void post(const char* object, const char* method, const std::u16string* payload) {
        jstring o = env->NewStringUTF(object), m = env->NewStringUTF(method);
        jstring p = payload ? env->NewString(reinterpret_cast<const jchar*>(payload->data()),
                                             static_cast<jsize>(payload->size()))
                            : nullptr;
        env->CallStaticVoidMethod(hostClass,
                                  env->GetStaticMethodID(hostClass, "postFromThread",
                                                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                                  o, m, p);
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(o);
        env->DeleteLocalRef(m);
        if (p) env->DeleteLocalRef(p);
    }
};

inline Vm& vm() {
    static Vm instance;
    return instance;
}

}  // namespace leaprun
