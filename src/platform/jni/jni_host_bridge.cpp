/*
 * Carries calls from the game to Java and messages from Java to the game. An outgoing call gets
 * the thread's JNIEnv, opens a LocalFrame, finds the class through a cache of global references,
 * makes the call and turns a pending exception into an error text. Incoming messages enter through
 * postFromJava on whichever Java thread calls it, and go to the one queue that `receiver` points
 * to, under receiverMutex. registerMessageReceiver must succeed before messages arrive. Text
 * crosses in both directions as UTF-16, converted by the two functions at the top.
 */
#include "platform/jni/jni_host_bridge.h"

#include <vector>

#include "platform/core/log.h"

namespace leaprun {

// ---------------------------------------------------------------- text

std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // No input byte yields more than one UTF-16 unit, so this capacity is enough.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // A stray continuation byte, or a byte of 0xF8 and above, matches none of the cases below
        // and keeps these values: one U+FFFD for one byte.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        if (len > 1) {
            // A sequence cut off by the end of the text gives up only its lead byte. The bytes
            // after it are then read on their own, so a final E2 82 becomes two U+FFFD.
            if (i + len > s.size()) {
                cp = 0xFFFD, len = 1;
            } else {
                for (size_t k = 1; k < len; ++k) {
                    auto cc = static_cast<unsigned char>(s[i + k]);
                    // Resumes at the byte that broke the sequence, so it is not swallowed: E2 41
                    // reads as U+FFFD followed by "A".
                    if ((cc & 0xC0) != 0x80) { cp = 0xFFFD, len = k; break; }
                    cp = (cp << 6) | (cc & 0x3F);
                }
                // Surrogate values and values past the Unicode range are replaced as a whole, with
                // all their bytes consumed.
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
            }
        } else if (c >= 0x80) {
            cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair. U+1F600 leaves 0xF600, whose upper ten bits 0x3D give
            // D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    // A starting size only: one unit can take up to three bytes.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // The reverse of the split above: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The low half is then skipped.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits 3 go into the lead byte and the lower six,
            // 0x29, into the continuation byte.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

// ---------------------------------------------------------------- JNI helpers

std::string fromJava(JNIEnv* env, jstring s) {
    // A null string reads as empty, and so does one whose characters the VM cannot provide.
    if (!s) return {};
    jsize len = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) return {};
    // The text is copied out by length, since the characters need not end in a NUL and may not be
    // used after the release.
    std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(len));
    env->ReleaseStringChars(s, chars);
    return utf16ToUtf8(text);
}

// Returns a local reference, or null with a Java exception pending when the string cannot be made.
// Passing the length lets embedded NULs through.
jstring toJava(JNIEnv* env, const std::string& s) {
    std::u16string text = utf8ToUtf16(s);
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}

// Clears a pending Java exception and describes it; empty when none was pending.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before anything else, because the lookups and the call below are not allowed while
    // an exception is pending. `thrown` still refers to it.
    env->ExceptionClear();
    // Kept when toString cannot be found or itself throws.
    std::string text = "a Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (thrown && toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && described) text = fromJava(env, described);
    }
    env->ExceptionClear();  // from describing it, if anything
    return text;
}

// Local references made inside are released when it ends (a native thread that never returns to Java
// would otherwise keep every one of them).
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {
        // A failed push leaves an OutOfMemoryError pending, which would get in the way of later
        // JNI calls. ok() then reports the failure.
        if (!pushed_) env->ExceptionClear();
    }
    ~LocalFrame() {
        // Passing null carries no reference out of the frame, so whatever must outlive it needs a
        // global reference, as in findClass.
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    // A copy would pop the frame a second time.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// FindClass wants java/lang/String where a class loader's loadClass wants java.lang.String.
std::string slashed(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

// ---------------------------------------------------------------- messages from Java

std::mutex receiverMutex;
// Guarded by receiverMutex and not owned: it points at the queue of the bridge that registered
// last, whose destructor resets it.
HostMessageQueue* receiver = nullptr;

bool readName(JNIEnv* env, jstring s, std::string& out) {
    // Compares UTF-16 units with a byte limit, which turns away names sure to be too long before
    // they are copied.
    if (!s || static_cast<size_t>(env->GetStringLength(s)) > HostMessageQueue::kMaxNameBytes) return false;
    out = fromJava(env, s);
    return true;
}

// Converts the strings before taking the lock, so that other posting threads wait only for the
// hand-over. A null payload is posted as an empty one.
void JNICALL postFromJava(JNIEnv* env, jclass, jstring object, jstring method, jstring payload) {
    HostMessage m;
    const bool named = readName(env, object, m.object) && readName(env, method, m.method);
    // Every UTF-16 unit takes at least one byte, so a longer string cannot fit; it is refused unread.
    const auto units = payload ? static_cast<size_t>(env->GetStringLength(payload)) : 0;
    if (named && payload && units <= HostMessageQueue::kMaxPayloadBytes) m.payload = fromJava(env, payload);
    // Held until the message is posted: the bridge's destructor takes the same lock to reset
    // `receiver`, so the queue cannot go away in the middle of a post.
    std::lock_guard lock(receiverMutex);
    if (!receiver) {
        Log::warning(str("host message ", m.object, ".", m.method, " dropped: no game is receiving"));
    } else if (!named) {
        receiver->refuse("host message refused: missing or over-long object or method name");
    } else if (units > HostMessageQueue::kMaxPayloadBytes) {
        receiver->refuse(str("host message ", m.object, ".", m.method, " refused: payload of ", units,
                             " characters exceeds ", HostMessageQueue::kMaxPayloadBytes, " bytes"));
    } else {
        receiver->post(std::move(m));
    }
}

}  // namespace

// ---------------------------------------------------------------- the bridge

JniHostBridge::JniHostBridge(JavaVM* vm, jobject activity) : vm_(vm) {
    std::string error;
    JNIEnv* e = env(error);
    if (!e) {
        Log::error(str("host bridge: ", error));
        return;
    }
    if (!activity) return;
    LocalFrame frame(e, 8);
    activity_ = e->NewGlobalRef(activity);
    jclass activityClass = e->GetObjectClass(activity);
    jclass classClass = e->FindClass("java/lang/Class");
    // getClassLoader is a method of java.lang.Class, so it is looked up there and called on the
    // activity's class object.
    jmethodID getLoader = classClass ? e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = getLoader ? e->CallObjectMethod(activityClass, getLoader) : nullptr;
    // Not fatal: without a loader, findClass falls back on FindClass.
    if (std::string ex = takeException(e); !ex.empty()) Log::error(str("host bridge: no class loader: ", ex));
    if (loader) classLoader_ = e->NewGlobalRef(loader);
}

JniHostBridge::~JniHostBridge() {
    {
        std::lock_guard lock(receiverMutex);
        // Done before the members go, so no Java thread can reach the queue from here on. A bridge
        // that registered later keeps its place.
        if (receiver == &messages()) receiver = nullptr;
    }
    JNIEnv* e = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) return;
    for (auto& [name, cls] : classes_) e->DeleteGlobalRef(cls);
    if (classLoader_) e->DeleteGlobalRef(classLoader_);
    if (activity_) e->DeleteGlobalRef(activity_);
}

// A JNIEnv belongs to one thread, so it is asked for on each call rather than stored.
JNIEnv* JniHostBridge::env(std::string& error) {
    JNIEnv* e = nullptr;
    jint got = vm_ ? vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) : JNI_ERR;
    if (got == JNI_EDETACHED) {
        // The game thread joins the VM once and stays attached for the life of the process.
#ifdef __ANDROID__
        got = vm_->AttachCurrentThread(&e, nullptr);
#else
        // Android's jni.h declares the first parameter as JNIEnv**, the desktop one as void**.
        got = vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
#endif
    }
    if (got != JNI_OK || !e) {
        error = vm_ ? "this thread cannot reach the Java VM" : "no Java VM";
        return nullptr;
    }
    return e;
}

jclass JniHostBridge::findClass(JNIEnv* e, const std::string& name, std::string& error) {
    // Only successes are cached, so a class that was not found is looked up again next time.
    if (auto it = classes_.find(name); it != classes_.end()) return it->second;
    jclass found = nullptr;
    if (classLoader_) {
        jclass loaderClass = e->FindClass("java/lang/ClassLoader");
        jmethodID loadClass = loaderClass ? e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
        jstring javaName = loadClass ? toJava(e, name) : nullptr;
        if (javaName) found = static_cast<jclass>(e->CallObjectMethod(classLoader_, loadClass, javaName));
    } else {
        found = e->FindClass(slashed(name).c_str());
    }
    // takeException must run even when a class came back, since it also clears the exception.
    if (std::string ex = takeException(e); !ex.empty() || !found) {
        error = str("no host class ", name, ex.empty() ? "" : " (" + ex + ")");
        return nullptr;
    }
    // `found` is a local reference that ends with the caller's LocalFrame; the cache needs one
    // that lasts until the destructor.
    auto global = static_cast<jclass>(e->NewGlobalRef(found));
    classes_[name] = global;
    return global;
}

bool JniHostBridge::registerMessageReceiver(std::string_view hostClass, std::string& error) {
    JNIEnv* e = env(error);
    if (!e) return false;
    LocalFrame frame(e, 8);
    jclass cls = findClass(e, std::string(hostClass), error);
    if (!cls) return false;
    const JNINativeMethod method{const_cast<char*>(kPostMethod), const_cast<char*>(kPostSignature),
                                 reinterpret_cast<void*>(&postFromJava)};
    // Java threads may call the method as soon as this succeeds. Until `receiver` is set below,
    // their messages go to the earlier receiver, or are dropped with a warning.
    if (e->RegisterNatives(cls, &method, 1) != JNI_OK) {
        std::string ex = takeException(e);
        error = str("no native method ", kPostMethod, kPostSignature, " in ", hostClass, ex.empty() ? "" : " (" + ex + ")");
        return false;
    }
    std::lock_guard lock(receiverMutex);
    receiver = &messages();
    return true;
}

HostCallResult JniHostBridge::doCallStatic(const std::string& className, const std::string& method,
                                           const HostArgs& args) {
    std::string error;
    JNIEnv* e = env(error);
    if (!e) return HostCallResult::failure(error);
    // Room for the class lookup and for describing an exception, plus one string for each
    // argument.
    LocalFrame frame(e, static_cast<jint>(16 + args.size()));
    if (!frame.ok()) return HostCallResult::failure("out of Java local references");
    jclass cls = findClass(e, className, error);
    if (!cls) return HostCallResult::failure(error);
    // Built from the argument types, so it also selects among overloads; an int and a string
    // argument look for a method with exactly those two parameters.
    std::string signature = hostSignature(args);
    jmethodID id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        takeException(e);  // NoSuchMethodError: said better below
        return HostCallResult::failure(str("no static method ", method, signature, " in ", className));
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const int* n = std::get_if<int>(&args[i])) {
            values[i].i = *n;
        } else {
            values[i].l = toJava(e, std::get<std::string>(args[i]));
            // An early return is fine here: the frame releases the strings made so far.
            if (!values[i].l) return HostCallResult::failure(str("cannot make a Java string: ", takeException(e)));
        }
    }
    e->CallStaticVoidMethodA(cls, id, values.data());
    // A void call has no result to inspect, so a pending exception is the only sign of failure.
    if (std::string ex = takeException(e); !ex.empty()) return HostCallResult::failure(str(method, " threw ", ex));
    return HostCallResult::success();
}

HostIntResult JniHostBridge::doActivityInt(const std::string& method) {
    std::string error;
    if (!activity_) return HostIntResult::failure("no activity");
    JNIEnv* e = env(error);
    if (!e) return HostIntResult::failure(error);
    LocalFrame frame(e, 8);
    if (!frame.ok()) return HostIntResult::failure("out of Java local references");
    jclass cls = e->GetObjectClass(activity_);
    jmethodID id = e->GetMethodID(cls, method.c_str(), "()I");
    if (!id) {
        takeException(e);
        return HostIntResult::failure(str("the activity has no method ", method, "()I"));
    }
    jint value = e->CallIntMethod(activity_, id);
    // Checked before the value is used, which means nothing if the method threw.
    if (std::string ex = takeException(e); !ex.empty()) return HostIntResult::failure(str(method, " threw ", ex));
    return HostIntResult::success(value);
}

}  // namespace leaprun
