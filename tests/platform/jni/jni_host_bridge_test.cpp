/*
 * Exercises the native-to-Java bridge against a live Java VM: static calls and integer queries go
 * out to a host class, and messages from Java threads come back into a queue. The VM, its
 * environment pointer and the Java-side record of calls are shared by the whole process, so the
 * fixture empties that record before a test and checks afterwards that no exception is pending.
 * Outgoing calls are checked by comparing the record with the expected text. Incoming messages
 * need the receiver registered first, then a post, then a take from the queue.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/bridge/host_bridge_system.h"
#include "platform/bridge/host_contract.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/jni/jni_host_bridge.h"
#include "platform/jni/test_vm.h"

// The VM handles SIGSEGV itself (null checks, safepoints) and keeps its own allocations until exit.
extern "C" const char* __asan_default_options() { return "handle_segv=0:detect_leaks=0"; }

namespace leaprun {
namespace {

constexpr const char* kHost = host_contract::kHostClass;

class JniHostBridgeTest : public testing::Test {
protected:
    // A failed VM start leaves both pointers null, so they are asserted before takeCalls() uses
    // them; a fatal failure here also skips the test body. The takeCalls() result is dropped on
    // purpose, to discard calls recorded by an earlier test.
    void SetUp() override {
        ASSERT_NE(vm().vm, nullptr) << "no Java VM";
        ASSERT_NE(vm().hostClass, nullptr) << "host class not on " << LEAPRUN_JNI_HOST_CLASSES;
        vm().takeCalls();
    }
    void TearDown() override { EXPECT_FALSE(vm().env->ExceptionCheck()) << "an exception was left pending"; }
};

TEST(Utf16, RoundTripsOutsideTheBasicPlane) {
    const std::string text = "成功获得奖励 🎮 a\u00e9";
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    // U+1F3AE less 0x10000 is 0xF3AE: its top ten bits, 0x3C, give D83C and its low ten, 0x3AE,
    // give DFAE.
    EXPECT_EQ(utf8ToUtf16("🎮"), std::u16string(u"\xD83C\xDFAE"));
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
    // The literals are split because "a" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(utf8ToUtf16("\xFF" "a"), std::u16string(u"\xFFFD" "a"));
}

// Every signature the host class uses reaches Java with its arguments intact.
TEST_F(JniHostBridgeTest, StaticCallsReachJavaWithTheirArguments) {
    JniHostBridge bridge(vm().vm, vm().activity(1, 2));
    EXPECT_TRUE(bridge.callStatic(kHost, "showBanner"));
    EXPECT_TRUE(bridge.callStatic(kHost, "showInsertSzie", {3}));
    EXPECT_TRUE(bridge.callStatic(kHost, "showNative", {-10, 20, 300}));
    EXPECT_TRUE(bridge.callStatic(kHost, "androidToast", {std::string("成功获得奖励 🎮")}));
    EXPECT_TRUE(bridge.callStatic(kHost, "slts", {12, std::string("适龄提示")}));
    // The whole list is compared, so an extra, missing or reordered call fails too. takeCalls()
    // splits the record at newlines, so arguments must not contain one.
    EXPECT_EQ(vm().takeCalls(), (std::vector<std::string>{"showBanner()", "showInsertSzie(3)", "showNative(-10, 20, 300)",
                                                          "androidToast(成功获得奖励 🎮)", "slts(12, 适龄提示)"}));
}

TEST_F(JniHostBridgeTest, CallsThatCannotBeMadeAreErrors) {
    JniHostBridge bridge(vm().vm, vm().activity(1, 2));
    // The arguments decide the signature looked up: a string "3" asks for (Ljava/lang/String;)V
    // and misses the method that the integer 3 reaches. The error field need only be a part of the
    // full message.
    struct Case {
        const char* className;
        const char* method;
        HostArgs args;
        const char* error;
    };
    const Case cases[] = {
        {kHost, "hideNativeImage", {}, "no static method hideNativeImage()V in com.leaprun.host.LeaprunActivity"},
        {kHost, "showInsertSzie", {std::string("3")}, "no static method showInsertSzie(Ljava/lang/String;)V"},
        {kHost, "getGGtype", {}, "no static method getGGtype()V"},  // an instance method, not static
        {"com.leaprun.host.Missing", "showBanner", {}, "no host class com.leaprun.host.Missing"},
        {kHost, "throwing", {std::string("host broke")}, "throwing threw java.lang.IllegalStateException: host broke"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        HostCallResult r = bridge.callStatic(c.className, c.method, c.args);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(log.containsSubstring(c.error));
        // Checked in each round, since most JNI calls are not allowed while an exception is
        // pending and the next case would suffer for this one.
        EXPECT_FALSE(vm().env->ExceptionCheck());
    }
    // The bridge still works after every failure.
    EXPECT_TRUE(bridge.callStatic(kHost, "more"));
    // Of the five failures only "throwing" got as far as Java; the others stopped at the lookup
    // and left no record.
    EXPECT_EQ(vm().takeCalls(), (std::vector<std::string>{"throwing(host broke)", "more()"}));
}

TEST_F(JniHostBridgeTest, AsksTheActivityForInts) {
    JniHostBridge bridge(vm().vm, vm().activity(3, 1));
    EXPECT_EQ(bridge.activityInt("getGGtype").value, 3);
    EXPECT_EQ(bridge.activityInt("getLanguageType").value, 1);
    EXPECT_NE(bridge.activityInt("getScreenType").error.find("the activity has no method getScreenType()I"),
              std::string::npos);

    // A language type of -1 makes the Java getter throw, which must come back as an error text and
    // not as a value.
    JniHostBridge throwing(vm().vm, vm().activity(0, -1));
    HostIntResult r = throwing.activityInt("getLanguageType");
    EXPECT_NE(r.error.find("java.lang.UnsupportedOperationException: no language service"), std::string::npos) << r.error;

    // Without an activity, static calls still find the class; queries cannot be answered.
    JniHostBridge bare(vm().vm, nullptr);
    EXPECT_EQ(bare.activityInt("getGGtype").error, "no activity");
    EXPECT_TRUE(bare.callStatic(kHost, "yszc"));
    EXPECT_EQ(vm().takeCalls(), (std::vector<std::string>{"yszc()"}));
}

// A game thread that never returns to Java must not pile up local references: the VM's checking warns
// on its standard output once a native frame holds more than its capacity.
TEST_F(JniHostBridgeTest, ManyCallsLeaveNoLocalReferencesBehind) {
    JniHostBridge bridge(vm().vm, vm().activity(1, 2));
    std::string captured;
    {
        // Text already buffered must go to the real output before the descriptor is switched, or
        // it would land in the capture.
        fflush(stdout);
        FILE* sink = tmpfile();
        ASSERT_NE(sink, nullptr);
        int saved = dup(STDOUT_FILENO);
        dup2(fileno(sink), STDOUT_FILENO);
        for (int i = 0; i < 200; ++i) bridge.callStatic(kHost, "showNative", {i, 2, 3});
        for (int i = 0; i < 200; ++i) bridge.callStatic(kHost, "onEvent", {std::string("e")});
        for (int i = 0; i < 200; ++i) bridge.activityInt("getGGtype");
        // Flushed again while the sink is still in place, so buffered warnings are captured. The
        // rewind below is needed because the duplicated descriptor shares its file offset with the
        // sink.
        fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        rewind(sink);
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, sink)) > 0;) captured.append(buf, n);
        fclose(sink);
    }
    EXPECT_EQ(captured.find("JNI local refs"), std::string::npos) << captured.substr(0, 400);
    // 200 calls of each static method; the activity queries are not recorded. This also shows that
    // the quiet output did not come from calls that never reached Java.
    EXPECT_EQ(vm().takeCalls().size(), 400u);
}

TEST_F(JniHostBridgeTest, JavaThreadsPostMessagesIntoTheQueue) {
    JniHostBridge bridge(vm().vm, vm().activity(1, 2));
    std::string error;
    ASSERT_TRUE(bridge.registerMessageReceiver(kHost, error)) << error;
    const std::u16string text = u"安装 🎮";
    vm().post("ADManager", "onVideoComplete", nullptr);
    vm().post("ADManager", "onRetrurnBtnStr", &text);
    LogCapture log;
    // One UTF-16 unit over the limit: 4097 against 4096.
    const std::u16string tooLong(HostMessageQueue::kMaxPayloadBytes + 1, u'x');
    vm().post("ADManager", "onRetrurnBtnStr", &tooLong);
    // Refusals are logged by the frame that takes the messages.
    EXPECT_EQ(bridge.messages().takeAll(),
              (std::vector<HostMessage>{{"ADManager", "onVideoComplete", std::nullopt},
                                        {"ADManager", "onRetrurnBtnStr", "安装 🎮"}}));
    EXPECT_EQ(log.count("host message ADManager.onRetrurnBtnStr refused: payload of 4097 characters exceeds 4096 bytes"), 1u);
    // Within the unit bound but over the byte bound once in UTF-8.
    const std::u16string tooWide(HostMessageQueue::kMaxPayloadBytes / 2, u'奖');
    vm().post("ADManager", "onRetrurnBtnStr", &tooWide);
    EXPECT_TRUE(bridge.messages().takeAll().empty());
    EXPECT_TRUE(log.containsSubstring("payload of 6144 bytes exceeds 4096"));

    std::string missing;
    // This class exists but declares no such native method, so it is the binding that fails, not
    // the class lookup.
    EXPECT_FALSE(bridge.registerMessageReceiver("java.lang.Object", missing));
    EXPECT_NE(missing.find("no native method nativePostMessage"), std::string::npos) << missing;
}

TEST_F(JniHostBridgeTest, MessagesAfterTheBridgeIsGoneAreDropped) {
    {
        JniHostBridge bridge(vm().vm, vm().activity(1, 2));
        std::string error;
        ASSERT_TRUE(bridge.registerMessageReceiver(kHost, error)) << error;
    }
    LogCapture log;
    vm().post("ADManager", "onVideoClose", nullptr);
    // Unlike a refused payload, which is logged when the queue is taken, this is logged during the
    // post, as no queue is left to take from.
    EXPECT_TRUE(log.contains("host message ADManager.onVideoClose dropped: no game is receiving"));
}

}  // namespace
}  // namespace leaprun
