#pragma once
// The desktop build's host shell: it stands in for the Android application layer. It answers the
// activity's queries from its settings, plays ads, pages and toasts as overlay state (a renderer draws
// it; its buttons call the answer methods), sends each rewarded video's outcome back in turn, and records
// every call to the log and the latest ones for the trace. Answers arrive through the message queue on the first frame
// after their delay of real time.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/bridge/host_bridge.h"

namespace leaprun {

enum class VideoOutcome { Complete, Close, Fail, Never };

const char* videoOutcomeName(VideoOutcome outcome);

struct DesktopHostSettings {
    std::optional<int> ggType = 1;        // answer of "getGGtype"; empty: the query fails
    std::optional<int> languageType = 2;  // answer of "getLanguageType"; empty: the query fails
    // Outcome of each rewarded video in turn; once the list runs out its last entry repeats.
    std::vector<VideoOutcome> videos{VideoOutcome::Complete};
    double delaySeconds = 0.5;            // real time before each answer (a video plays for as long again)
    std::set<std::string, std::less<>> missing;  // methods that fail as if the host lacked them
    std::string nativeButtonText = "Install";    // reported for every native image ad
    enum class Exit { Never, Confirm, Cancel } exit = Exit::Never;  // answer to the exit dialog
    double interstitialSeconds = 2.0;     // an interstitial closes itself after this long
    double toastSeconds = 2.0;

    // A JSON object with any of: "getGGtype" and "getLanguageType" (int or "unavailable"), "videos"
    // (array of "complete", "close", "fail", "never"), "delay" (seconds), "missing" (array of method
    // names), "nativeButtonText", "exit" ("never", "confirm", "cancel"), "interstitialSeconds",
    // "toastSeconds". Returns nothing and sets error for malformed input.
    static std::optional<DesktopHostSettings> parse(const std::string& json, std::string& error);
    static std::optional<DesktopHostSettings> load(const std::string& path, std::string& error);
};

// What the shell shows over the game.
struct DesktopHostOverlay {
    struct Toast {
        std::string text;
        double remaining = 0;
    };
    bool bannerShown = false;
    std::string interstitial;       // empty, or the method that opened it ("showInsert", "FullScreenVideo")
    int interstitialCloseSize = 0;  // from "showInsertSzie"
    double interstitialRemaining = 0;
    bool nativeShown = false;
    int nativeX = 0, nativeY = 0, nativeSize = 0;
    bool nativeImageShown = false;
    int nativeImageX = 0, nativeImageY = 0, nativeImageSize = 0;
    int videosPending = 0;          // rewarded videos waiting for their outcome
    double videoRemaining = -1;     // seconds until the oldest pending video ends by itself; -1: it never does
    std::string page;               // empty, or "yszc", "more", "slts", "enterVivoGameCenter", "exitGame"
    std::string pageText;           // the notice of "slts"
    int pageAge = 0;
    std::vector<Toast> toasts;      // oldest first
};

class DesktopHostShell final : public HostBridge {
public:
    struct Record {
        uint64_t tick = 0;       // ticks of the shell before the call (the frame it happened in)
        std::string method;
        HostArgs args;
        std::string error;       // why the call could not be made; empty when it was
    };

    // Calls kept for the trace: a run of millions of frames must not keep every call it ever made,
    // and a trace takes each frame's few calls after the frame.
    static constexpr size_t kMaxRecords = 4096;

    explicit DesktopHostShell(DesktopHostSettings settings = {});

    const DesktopHostSettings& settings() const { return settings_; }
    const DesktopHostOverlay& overlay() const { return overlay_; }
    // The latest calls and queries (at most kMaxRecords), oldest first.
    const std::deque<Record>& records() const { return records_; }
    // The kept calls since the last take (a trace writes them with the frame).
    std::vector<Record> takeNewRecords();

    void tick(float realDeltaSeconds) override;

    // Answers the overlay's buttons give.
    void answerVideo(VideoOutcome outcome);  // the oldest pending video ends this way
    void closeInterstitial();
    void closePage();
    void confirmExit();

protected:
    HostCallResult doCallStatic(const std::string& className, const std::string& method, const HostArgs& args) override;
    HostIntResult doActivityInt(const std::string& method) override;

private:
    struct Pending {
        double remaining;
        std::function<void()> fire;
    };
    void record(const std::string& method, const HostArgs& args, const std::string& error);
    void later(double seconds, std::function<void()> fire);
    void send(const char* method, std::optional<std::string> payload = std::nullopt);
    void perform(const std::string& method, const HostArgs& args);
    void startVideo();
    void finishVideo(uint64_t id, VideoOutcome outcome);

    DesktopHostSettings settings_;
    DesktopHostOverlay overlay_;
    std::deque<Record> records_;
    size_t taken_ = 0;  // how many of records_ were taken
    std::vector<Pending> pending_;
    uint64_t ticks_ = 0;
    size_t videosStarted_ = 0;
    uint64_t nextVideoId_ = 1;
    std::vector<uint64_t> openVideos_;  // ids of pending videos, oldest first
    std::vector<double> videoEnds_;     // beside openVideos_: seconds until each ends by itself, -1 never
};

}  // namespace leaprun
