/*
 * Checks the desktop version of the host shell: the JSON settings that script its answers, the
 * calls it accepts or refuses, the messages it sends back and the overlay it keeps for ads, pages
 * and toasts. A shell is built from settings, host methods are called on it by name, and ticks
 * then bring out the answers, which are compared together with the tick they arrived in. Time
 * comes only from the frame times passed to tick, so delays of seconds cost nothing. Between ticks
 * the tests read the overlay and the call record, or press the shell's buttons.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/bridge/desktop_host_shell.h"
#include "platform/bridge/host_contract.h"
#include "platform/core/log.h"

namespace leaprun {
namespace {

constexpr const char* kHost = host_contract::kHostClass;

// One message and when it came. Since equality includes the tick, an expected list pins timing as
// well as content, and the optional payload keeps "none" apart from an empty string.
struct Heard {
    int tick;
    std::string method;
    std::optional<std::string> payload;
    bool operator==(const Heard&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Heard.
// A failure then reads like "1:onRetrurnBtnStr=Open".
void PrintTo(const Heard& h, std::ostream* os) { *os << h.tick << ":" << h.method << (h.payload ? "=" + *h.payload : ""); }

// Ticks the shell like the frame loop does and collects what it sends, with the tick it arrived in.
std::vector<Heard> run(DesktopHostShell& shell, int ticks, float dt, int firstTick = 1) {
    std::vector<Heard> out;
    // Numbers count from firstTick in each run, not over the shell's life, so a second run on the
    // same shell begins at 1 again.
    for (int t = firstTick; t < firstTick + ticks; ++t) {
        // Ticking comes before taking, so an answer that falls due in a tick is credited to that
        // tick. One queued between runs shows up as tick 1.
        shell.tick(dt);
        for (HostMessage& m : shell.messages().takeAll()) {
            // The receiver is the same for every message, so it is checked here and left out of
            // Heard.
            EXPECT_EQ(m.object, "ADManager");
            out.push_back({t, m.method, m.payload});
        }
    }
    return out;
}

DesktopHostSettings settingsFrom(const std::string& json) {
    std::string error;
    auto s = DesktopHostSettings::parse(json, error);
    EXPECT_TRUE(s) << error;
    // A parse failure is reported above; falling back to defaults lets the test go on without
    // reading an empty optional.
    return s.value_or(DesktopHostSettings{});
}

TEST(DesktopHostSettings, ReadsEverySetting) {
    DesktopHostSettings s = settingsFrom(R"({
        // comments are allowed
        "getGGtype": "unavailable", "getLanguageType": 1,
        "videos": ["close", "never"], "delay": 0.25, "missing": ["showNative", "getLanguageType"],
        "nativeButtonText": "安装", "exit": "confirm", "interstitialSeconds": 1, "toastSeconds": 3.5
    })");
    // "unavailable" reads as no value at all, which differs from 0: LoadNamesTheFile below expects
    // 0 to be kept as an answer.
    EXPECT_FALSE(s.ggType);
    EXPECT_EQ(s.languageType, 1);
    EXPECT_EQ(s.videos, (std::vector<VideoOutcome>{VideoOutcome::Close, VideoOutcome::Never}));
    EXPECT_EQ(s.delaySeconds, 0.25);
    EXPECT_EQ(s.missing.size(), 2u);
    EXPECT_EQ(s.nativeButtonText, "安装");
    EXPECT_EQ(s.exit, DesktopHostSettings::Exit::Confirm);
    EXPECT_EQ(s.interstitialSeconds, 1);
    EXPECT_EQ(s.toastSeconds, 3.5);
    EXPECT_EQ(settingsFrom("{}").ggType, 1);  // defaults stand
}

TEST(DesktopHostSettings, MalformedInputIsAClearError) {
    struct Case {
        const char* json;
        const char* errorPart;
    };
    // Each bad text is matched by the part of the error that names the setting or the fault. 1.5
    // is no int and 9999999999 does not fit in 32 bits, so both give the same message. Delay is
    // bounded on both sides, and the video list may not be empty, which fits a shell that repeats
    // its last entry.
    const Case cases[] = {
        {"{\"getGGtype\": 1", "not valid JSON"},
        {"[1]", "JSON object"},
        {R"({"ggtype": 1})", "unknown setting \"ggtype\""},
        {R"({"getGGtype": 1.5})", "\"getGGtype\" must be an int"},
        {R"({"getGGtype": 9999999999})", "\"getGGtype\" must be an int"},
        {R"({"getLanguageType": "none"})", "\"getLanguageType\" must be"},
        {R"({"videos": ["complete", "skip"]})", "\"videos\""},
        {R"({"videos": []})", "\"videos\""},
        {R"({"videos": "complete"})", "\"videos\""},
        {R"({"delay": -1})", "\"delay\" must be a number of seconds"},
        {R"({"delay": 1e300})", "\"delay\""},
        {R"({"delay": "1"})", "\"delay\""},
        {R"({"missing": "showBanner"})", "\"missing\""},
        {R"({"missing": [3]})", "\"missing\""},
        {R"({"exit": true})", "\"exit\""},
        {R"({"toastSeconds": null})", "\"toastSeconds\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DesktopHostSettings::parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(DesktopHostSettings, LoadNamesTheFile) {
    std::string error;
    EXPECT_FALSE(DesktopHostSettings::load("/nonexistent/host.json", error));
    EXPECT_NE(error.find("/nonexistent/host.json"), std::string::npos);

    auto path = std::filesystem::temp_directory_path() / "leaprun_host_settings_test.json";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // load reads it. Opening the path again further down replaces the content.
    std::ofstream(path) << R"({"delay": "soon"})";
    EXPECT_FALSE(DesktopHostSettings::load(path.string(), error));
    // A parse error gets the path put in front, and the setting's name still follows it.
    EXPECT_NE(error.find(path.string() + ": \"delay\""), std::string::npos) << error;
    std::ofstream(path) << R"({"getGGtype": 0})";
    auto s = DesktopHostSettings::load(path.string(), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->ggType, 0);
    std::filesystem::remove(path);
}

TEST(DesktopHostShell, AnswersQueriesOrFailsThem) {
    DesktopHostShell shell(settingsFrom(R"({"getGGtype": 3, "getLanguageType": "unavailable"})"));
    EXPECT_EQ(shell.activityInt("getGGtype").value, 3);
    LogCapture log;
    EXPECT_FALSE(shell.activityInt("getLanguageType"));
    // A query that no setting covers fails like one marked unavailable.
    EXPECT_FALSE(shell.activityInt("getScreenType"));
    EXPECT_EQ(log.count("host query getLanguageType() failed: no activity"), 1u);

    // The missing list takes away queries as well as static calls.
    DesktopHostShell missing(settingsFrom(R"({"missing": ["getGGtype"]})"));
    EXPECT_FALSE(missing.activityInt("getGGtype"));
}

// Each video plays out the next outcome of the list; the last one repeats. A started video announces
// itself after the delay and ends after as long again; a failure comes after the delay alone.
TEST(DesktopHostShell, PlaysEachVideoOutcomeInTurn) {
    // Delay and frame time are both 0.25 s, so one tick is one delay: the show message falls in
    // tick 1 and the end in tick 2.
    DesktopHostShell shell(settingsFrom(R"({"videos": ["complete", "close", "fail", "never", "fail"], "delay": 0.25})"));
    const std::vector<std::vector<Heard>> expected = {
        {{1, "onVideoShow", {}}, {2, "onVideoComplete", {}}},
        {{1, "onVideoShow", {}}, {2, "onVideoClose", {}}},
        {{1, "onVideoFailed", {}}},
        {},
        {{1, "onVideoFailed", {}}},
        {{1, "onVideoFailed", {}}},  // the list ran out: its last entry repeats
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(shell.callStatic(kHost, "showVideo"));
        // Eight ticks are 2 s, well past the second message, so a stray answer would appear here
        // and not in the next video's list.
        EXPECT_EQ(run(shell, 8, 0.25f), expected[i]) << "video " << i;
    }
    // The "never" video waits for a button.
    EXPECT_EQ(shell.overlay().videosPending, 1);
    shell.answerVideo(VideoOutcome::Complete);
    EXPECT_EQ(shell.overlay().videosPending, 0);
    EXPECT_EQ(run(shell, 1, 0.25f), (std::vector<Heard>{{1, "onVideoComplete", {}}}));
}

TEST(DesktopHostShell, AnswersOnTheFrameAfterItsDelay) {
    struct Case {
        double delay;
        float dt;
        int tick;
    };
    // The answer comes in the first tick at which the summed time reaches the delay. A zero delay
    // still needs one tick, and 0.5 s in steps of 0.2 s takes three: 0.2, 0.4, 0.6.
    const Case cases[] = {{0, 1 / 60.0f, 1}, {0.5, 1 / 60.0f, 30}, {0.5, 0.2f, 3}, {1, 0.25f, 4}};
    for (const Case& c : cases) {
        DesktopHostSettings s;
        s.delaySeconds = c.delay;
        s.videos = {VideoOutcome::Fail};
        DesktopHostShell shell(s);
        ASSERT_TRUE(shell.callStatic(kHost, "showVideo"));
        // Running on to 100 ticks also shows that the answer comes only once.
        EXPECT_EQ(run(shell, 100, c.dt), (std::vector<Heard>{{c.tick, "onVideoFailed", {}}})) << c.delay << " " << c.dt;
    }
}

TEST(DesktopHostShell, ButtonAnswerPreemptsTheScheduledOne) {
    DesktopHostShell shell(settingsFrom(R"({"videos": ["complete"], "delay": 1})"));
    ASSERT_TRUE(shell.callStatic(kHost, "showVideo"));
    shell.answerVideo(VideoOutcome::Close);
    // Ten ticks cover 5 s, past the scheduled show at 1 s and completion at 2 s. Neither may
    // follow the button's answer.
    EXPECT_EQ(run(shell, 10, 0.5f), (std::vector<Heard>{{1, "onVideoClose", {}}}));
}

TEST(DesktopHostShell, ShowsAdsPagesAndToastsAsOverlay) {
    DesktopHostShell shell(settingsFrom(R"({"delay": 0, "interstitialSeconds": 1, "toastSeconds": 0.5,
                                           "nativeButtonText": "Open", "exit": "confirm"})"));
    // A reference to the shell's own overlay, so the checks after each tick see its current state
    // without asking again.
    const DesktopHostOverlay& o = shell.overlay();
    ASSERT_TRUE(shell.callStatic(kHost, "showBanner"));
    ASSERT_TRUE(shell.callStatic(kHost, "showInsertSzie", {3}));
    ASSERT_TRUE(shell.callStatic(kHost, "showNative", {10, 20, 2}));
    ASSERT_TRUE(shell.callStatic(kHost, "showNativeImage", {1, 2, 3}));
    ASSERT_TRUE(shell.callStatic(kHost, "androidToast", {std::string("Reward for success")}));
    ASSERT_TRUE(shell.callStatic(kHost, "slts", {12, std::string("Ages 12+")}));
    EXPECT_TRUE(o.bannerShown);
    EXPECT_EQ(o.interstitial, "showInsertSzie");
    EXPECT_EQ(o.interstitialCloseSize, 3);
    EXPECT_TRUE(o.nativeShown);
    EXPECT_EQ(std::tie(o.nativeX, o.nativeY, o.nativeSize), std::make_tuple(10, 20, 2));
    EXPECT_TRUE(o.nativeImageShown);
    ASSERT_EQ(o.toasts.size(), 1u);
    EXPECT_EQ(o.toasts[0].text, "Reward for success");
    EXPECT_EQ(o.page, "slts");
    EXPECT_EQ(o.pageText, "Ages 12+");
    EXPECT_EQ(o.pageAge, 12);

    // This tick brings the total to 0.5 s, enough for the toast but only half of the
    // interstitial's second.
    EXPECT_EQ(run(shell, 1, 0.5f), (std::vector<Heard>{{1, "onRetrurnBtnStr", "Open"}}));
    EXPECT_TRUE(o.toasts.empty());          // 0.5 s shown
    EXPECT_EQ(o.interstitial, "showInsertSzie");
    run(shell, 1, 0.5f);
    EXPECT_TRUE(o.interstitial.empty());    // closed itself after 1 s

    ASSERT_TRUE(shell.callStatic(kHost, "hideNative"));
    ASSERT_TRUE(shell.callStatic(kHost, "hideNativeImage"));
    EXPECT_FALSE(o.nativeShown);
    EXPECT_FALSE(o.nativeImageShown);

    ASSERT_TRUE(shell.callStatic(kHost, "exitGame"));
    // With "confirm" the page stays up until the tick that delivers the exit message, then closes
    // by itself.
    EXPECT_EQ(o.page, "exitGame");
    EXPECT_EQ(run(shell, 1, 0.1f), (std::vector<Heard>{{1, "hostExitGame", {}}}));
    EXPECT_TRUE(o.page.empty());

    ASSERT_TRUE(shell.callStatic(kHost, "enterVivoGameCenter"));
    // Method names are compared letter for letter, unusual spellings included, because receivers
    // are looked up by that name.
    EXPECT_EQ(run(shell, 1, 0.1f), (std::vector<Heard>{{1, "enterVivoGameCenterSucccess", {}}}));
}

TEST(DesktopHostShell, ExitDialogWaitsOrCancels) {
    DesktopHostShell waiting;  // default: the dialog waits for a button
    ASSERT_TRUE(waiting.callStatic(kHost, "exitGame"));
    // 5 s of ticks bring nothing, so it is the button and not a timeout that ends the wait.
    EXPECT_TRUE(run(waiting, 10, 0.5f).empty());
    EXPECT_EQ(waiting.overlay().page, "exitGame");
    waiting.confirmExit();
    EXPECT_EQ(run(waiting, 1, 0.5f), (std::vector<Heard>{{1, "hostExitGame", {}}}));

    DesktopHostShell cancelling(settingsFrom(R"({"exit": "cancel", "delay": 0})"));
    ASSERT_TRUE(cancelling.callStatic(kHost, "exitGame"));
    // Cancelling closes the dialog without sending the game any message.
    EXPECT_TRUE(run(cancelling, 3, 0.5f).empty());
    EXPECT_TRUE(cancelling.overlay().page.empty());
}

// The shell is the host's contract on the desktop: what the Android class lacks must fail here too.
TEST(DesktopHostShell, RefusesWhatTheHostClassDoesNotOffer) {
    DesktopHostShell shell(settingsFrom(R"({"missing": ["showNative"]})"));
    struct Case {
        const char* className;
        const char* method;
        HostArgs args;
        const char* error;
    };
    const Case cases[] = {
        {kHost, "showNative", {1, 2, 3}, "no static method showNative(III)V"},
        {kHost, "showInsertSzie", {}, "no static method showInsertSzie()V"},
        {kHost, "showInsertSize", {3}, "no static method showInsertSize(I)V"},
        {"com.other.Main", "showBanner", {}, "no host class com.other.Main"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        HostCallResult r = shell.callStatic(c.className, c.method, c.args);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // The caller and the log get the same reason.
        EXPECT_TRUE(log.containsSubstring(c.error));
    }
    EXPECT_FALSE(shell.overlay().nativeShown);
    // Refused calls are recorded too, with their error. One shell serves all four cases, hence
    // four records in case order.
    ASSERT_EQ(shell.records().size(), 4u);
    EXPECT_EQ(shell.records()[0].method, "showNative");
    EXPECT_FALSE(shell.records()[0].error.empty());
}

TEST(DesktopHostShell, RecordsEveryCallForLogAndTrace) {
    DesktopHostShell shell;
    LogCapture log;
    ASSERT_TRUE(shell.callStatic(kHost, "onEvent", {std::string("level_start")}));
    shell.tick(0.1f);
    ASSERT_TRUE(shell.callStatic(kHost, "nativeImageBtnClicked"));
    ASSERT_TRUE(shell.activityInt("getGGtype"));
    EXPECT_TRUE(log.contains("host: onEvent(\"level_start\")"));
    EXPECT_TRUE(log.contains("host: nativeImageBtnClicked()"));

    std::vector<DesktopHostShell::Record> first = shell.takeNewRecords();
    // Two calls and one query: queries share the record with calls.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].tick, 0u);
    EXPECT_EQ(first[0].args, (HostArgs{std::string("level_start")}));
    // The stamp is the number of ticks already run, so a call made before the first tick has 0.
    EXPECT_EQ(first[1].tick, 1u);
    EXPECT_EQ(first[2].method, "getGGtype");
    EXPECT_TRUE(shell.takeNewRecords().empty());
    ASSERT_TRUE(shell.callStatic(kHost, "more"));
    // takeNewRecords returns only what came since it was last called, while records() still holds
    // all four.
    EXPECT_EQ(shell.takeNewRecords().size(), 1u);
    EXPECT_EQ(shell.records().size(), 4u);
}

// A run of millions of frames keeps the latest calls, not every call it ever made (about 170 bytes
// each); a trace that takes them after each frame still gets all of that frame's.
TEST(DesktopHostShell, KeepsABoundedRecordOfCalls) {
    DesktopHostShell shell;
    // Every call writes a log line, so the console is off for the loops below and switched back on
    // at the end.
    Log::setConsole(false);
    const size_t calls = DesktopHostShell::kMaxRecords + 10;
    for (size_t i = 0; i < calls; ++i) ASSERT_TRUE(shell.callStatic(kHost, "onEvent", {str(i)}));
    std::vector<DesktopHostShell::Record> kept = shell.takeNewRecords();
    ASSERT_EQ(kept.size(), DesktopHostShell::kMaxRecords);
    // Ten calls over the limit push out numbers 0 to 9, so the oldest one kept is 10.
    EXPECT_EQ(kept.front().args, (HostArgs{std::string("10")}));
    EXPECT_EQ(kept.back().args, (HostArgs{str(calls - 1)}));
    for (int frame = 0; frame < 2000; ++frame) {
        shell.callStatic(kHost, "showBanner");
        shell.activityInt("getGGtype");
        shell.tick(1.0f / 60);
        // The store is already full here, so each frame's two records displace two old ones. The
        // count of new ones must not be upset by that.
        ASSERT_EQ(shell.takeNewRecords().size(), 2u) << frame;
    }
    EXPECT_EQ(shell.records().size(), DesktopHostShell::kMaxRecords);
    EXPECT_EQ(shell.records().back().method, "getGGtype");
    Log::setConsole(true);
}

TEST(DesktopHostShell, IgnoresAbsurdFrameTimes) {
    DesktopHostSettings s;
    s.delaySeconds = 1;
    s.videos = {VideoOutcome::Fail};
    DesktopHostShell shell(s);
    ASSERT_TRUE(shell.callStatic(kHost, "showVideo"));
    shell.tick(std::numeric_limits<float>::quiet_NaN());
    shell.tick(-5);
    // Neither tick may move time. A NaN added to a running sum would make every later comparison
    // with it false, and -5 would put the answer off by 5 s.
    EXPECT_EQ(shell.messages().pending(), 0u);
    // Two ticks of 0.5 s reach the 1 s delay exactly, as if the odd ones had not happened.
    EXPECT_EQ(run(shell, 2, 0.5f), (std::vector<Heard>{{2, "onVideoFailed", {}}}));
}

}  // namespace
}  // namespace leaprun
