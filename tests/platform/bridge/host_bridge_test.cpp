/*
 * Tests the parts beneath the bridge system on their own: the signature text derived from call
 * arguments, the check on strings meant for the host, the recording bridge and the queue for
 * messages coming back. Outgoing calls are validated first, and one that fails returns an error
 * and logs it without being recorded as made. Incoming messages are held to limits on name,
 * payload and number when posted, while their refusals are logged only when the queue is taken.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/bridge/recording_host_bridge.h"
#include "platform/core/log.h"

namespace leaprun {
namespace {

TEST(HostSignature, FollowsTheArguments) {
    // These are JNI method descriptors: argument types in order without separators, then V for no
    // result.
    EXPECT_EQ(hostSignature({}), "()V");
    EXPECT_EQ(hostSignature({7}), "(I)V");
    EXPECT_EQ(hostSignature({1, 2, 3}), "(III)V");
    EXPECT_EQ(hostSignature({std::string("x")}), "(Ljava/lang/String;)V");
    EXPECT_EQ(hostSignature({12, std::string("x")}), "(ILjava/lang/String;)V");
    EXPECT_EQ(describeHostCall("slts", {12, std::string("notice")}), "slts(12, \"notice\")");
}

TEST(HostString, AcceptsUtf8AndRejectsWhatJavaCannotTake) {
    struct Case {
        std::string text;
        bool ok;
    };
    // The invalid sequences sit right at the limits. ED A0 80 would decode to D800, the first
    // surrogate, and F4 90 80 80 to 110000 hex, one past the last code point.
    const Case cases[] = {
        {"", true},
        {"Reward for success", true},
        {"成功获得奖励", true},
        {"\xF0\x9F\x8E\xAE", true},            // four-byte sequence
        {std::string("a\0b", 3), false},       // NUL would cut the string short
        {"\xE6\x88", false},                   // truncated
        {"\xC0\xAF", false},                   // overlong '/'
        {"\xED\xA0\x80", false},               // lone surrogate
        {"\xF4\x90\x80\x80", false},           // past U+10FFFF
        {"\x80", false},                       // stray continuation byte
    };
    // PrintToString escapes the raw bytes, so that a failing case can be read in the output.
    for (const Case& c : cases) EXPECT_EQ(isHostString(c.text), c.ok) << testing::PrintToString(c.text);
}

TEST(HostBridge, RecordsCallsAndAnswersQueries) {
    RecordingHostBridge host;
    host.setActivityInt("getGGtype", 2);
    EXPECT_TRUE(host.callStatic("a.B", "showNative", {1, 2, 3}));
    EXPECT_TRUE(host.callStatic("a.B", "onEvent", {std::string("start")}));
    ASSERT_EQ(host.calls().size(), 2u);
    // Comparing the whole call covers class, method and arguments at once.
    EXPECT_EQ(host.calls()[0], (RecordingHostBridge::Call{"a.B", "showNative", {1, 2, 3}}));
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"showNative", "onEvent"}));
    EXPECT_EQ(host.activityInt("getGGtype").value, 2);
}

// A call that cannot be made reaches no host, comes back as an error and leaves a line in the log.
TEST(HostBridge, FailedCallsReturnAnErrorAndAreLogged) {
    RecordingHostBridge host;
    host.setMissing("showBanner");
    struct Case {
        const char* className;
        const char* method;
        HostArgs args;
        const char* logPart;
    };
    // An unusable string is described by a placeholder, so bad bytes do not get into the log line.
    const Case cases[] = {
        {"a.B", "showBanner", {}, "host call a.B.showBanner() failed: no static method showBanner()V"},
        {"", "showInsert", {}, "no host class name"},
        {"a.B", "", {}, "no method name"},
        {"a.B", "androidToast", {std::string("\xFF")}, "androidToast(<not UTF-8>) failed: string arguments must be UTF-8"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        HostCallResult r = host.callStatic(c.className, c.method, c.args);
        EXPECT_FALSE(r.ok()) << c.method;
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(log.containsSubstring(c.logPart)) << c.logPart;
        // Checked with ASSERT because back() on an empty list is undefined.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back().level, LogLevel::Error);
    }
    // One bridge served all four cases, and none of the failed calls counts as made.
    EXPECT_TRUE(host.calls().empty());

    LogCapture log;
    // No value was set for this query, which is a failure and not a default of 0.
    HostIntResult q = host.activityInt("getLanguageType");
    EXPECT_FALSE(q.ok());
    EXPECT_TRUE(log.containsSubstring("host query getLanguageType() failed"));
}

TEST(HostMessageQueue, RefusesWhatIsOutOfBounds) {
    const std::string maxName(HostMessageQueue::kMaxNameBytes, 'n');
    const std::string maxPayload(HostMessageQueue::kMaxPayloadBytes, 'p');
    struct Case {
        HostMessage message;
        bool accepted;
    };
    // Names and payload at exactly their maximum are accepted, and one more byte is refused. Empty
    // names and names with a line break are refused as well.
    const Case cases[] = {
        {{"ADManager", "onVideoComplete", std::nullopt}, true},
        {{maxName, maxName, maxPayload}, true},
        {{"ADManager", "onRetrurnBtnStr", maxPayload + "p"}, false},
        {{maxName + "n", "m", std::nullopt}, false},
        {{"ADManager", maxName + "n", std::nullopt}, false},
        {{"", "m", std::nullopt}, false},
        {{"ADManager", "", std::nullopt}, false},
        {{"AD\nManager", "m", std::nullopt}, false},
    };
    for (const Case& c : cases) {
        HostMessageQueue queue;
        LogCapture log;
        EXPECT_EQ(queue.post(c.message), c.accepted) << c.message.object.size() << " " << c.message.method;
        EXPECT_EQ(queue.pending(), c.accepted ? 1u : 0u);
        // Posting gives its verdict through the return value; the log line waits for this call, so
        // it has to come before the log is checked.
        queue.takeAll();  // the frame that takes the messages logs the refusals
        EXPECT_EQ(log.lines().empty(), c.accepted);
    }
}

TEST(HostMessageQueue, HoldsABoundedNumberUntilTaken) {
    HostMessageQueue queue;
    for (size_t i = 0; i < HostMessageQueue::kMaxPending; ++i) ASSERT_TRUE(queue.post({"o", "m", std::to_string(i)}));
    LogCapture log;
    // A full queue turns the newcomer away and keeps what it has, so the first message taken below
    // is still number 0.
    EXPECT_FALSE(queue.post({"o", "m", std::nullopt}));
    std::vector<HostMessage> all = queue.takeAll();
    EXPECT_TRUE(log.containsSubstring("already pending"));
    ASSERT_EQ(all.size(), HostMessageQueue::kMaxPending);
    EXPECT_EQ(all.front().payload, "0");
    EXPECT_EQ(queue.pending(), 0u);
    // Taking the messages makes room again.
    EXPECT_TRUE(queue.post({"o", "m", std::nullopt}));
}

// Hosts post from their own threads while the game drains between frames: nothing is lost or reordered.
TEST(HostMessageQueue, TakesPostsFromManyThreadsInTheirOrder) {
    HostMessageQueue queue;
    constexpr int kThreads = 4, kEach = 200;  // 800 stays under the pending cap
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&queue, t] {
            for (int i = 0; i < kEach; ++i) queue.post({str("o", t), "m", str(i)});
        });
    std::vector<HostMessage> got;
    // Takes while the threads are still posting, and stops only when all 800 messages have come
    // out.
    while (got.size() < kThreads * kEach) {
        for (HostMessage& m : queue.takeAll()) got.push_back(std::move(m));
        std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    // Order is promised within one thread, not between threads, so each has its own counter of the
    // number expected next.
    std::vector<int> next(kThreads, 0);
    for (const HostMessage& m : got) {
        // The object is named "o0" to "o3", so its second character gives the thread. This works
        // while there are at most ten.
        int t = m.object[1] - '0';
        EXPECT_EQ(*m.payload, std::to_string(next[t]++));
    }
    // Every counter at 200 means that each thread's messages all arrived, none twice.
    EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

}  // namespace
}  // namespace leaprun
