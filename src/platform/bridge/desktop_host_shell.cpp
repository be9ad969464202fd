/*
 * Simulates the Android host for desktop runs. A call is checked against the host contract and the
 * settings, recorded whether or not it succeeds, and then turned by perform() into overlay state
 * and delayed answers. tick() drives everything timed: it ages toasts, videos and the
 * interstitial, then fires the answers whose delay has run out, which can post messages to the
 * game. Buttons and timers share the methods that end a video or confirm the exit, so these first
 * check that it is still open. Open videos live in two vectors, openVideos_ and videoEnds_, which
 * must change together.
 */
#include "platform/bridge/desktop_host_shell.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/bridge/host_contract.h"
#include "platform/core/log.h"
#include "platform/core/text_file.h"

namespace leaprun {

namespace {

using Json = nlohmann::json;

// Guards against settings that would make an answer never come (or come after the process is gone).
constexpr double kMaxSeconds = 3600;
// A settings file is a few lines; anything near this is not one.
constexpr size_t kMaxFileBytes = 1024 * 1024;

struct OutcomeName {
    VideoOutcome outcome;
    const char* name;
};
constexpr OutcomeName kOutcomes[] = {
    {VideoOutcome::Complete, "complete"},
    {VideoOutcome::Close, "close"},
    {VideoOutcome::Fail, "fail"},
    {VideoOutcome::Never, "never"},
};

const host_contract::StaticMethod* findStatic(std::string_view name) {
    for (const auto& m : host_contract::kStaticMethods)
        if (name == m.name) return &m;
    return nullptr;
}

bool readAnswer(const Json& v, const char* key, std::optional<int>& out, std::string& error) {
    if (v.is_string() && v.get<std::string>() == "unavailable") {
        out.reset();
        return true;
    }
    if (v.is_number_integer()) {
        auto n = v.get<int64_t>();
        // Checked at 64 bits before narrowing, so 2147483648 is refused instead of wrapping to a
        // negative int.
        if (n >= INT32_MIN && n <= INT32_MAX) {
            out = static_cast<int>(n);
            return true;
        }
    }
    error = str("\"", key, "\" must be an int or \"unavailable\", not ", v.dump());
    return false;
}

bool readSeconds(const Json& v, const char* key, double& out, std::string& error) {
    if (v.is_number()) {
        double s = v.get<double>();
        if (std::isfinite(s) && s >= 0 && s <= kMaxSeconds) {
            out = s;
            return true;
        }
    }
    error = str("\"", key, "\" must be a number of seconds from 0 to ", kMaxSeconds, ", not ", v.dump());
    return false;
}

bool readString(const Json& v, const char* key, std::string& out, std::string& error) {
    if (v.is_string() && isHostString(v.get<std::string>())) {
        out = v.get<std::string>();
        return true;
    }
    error = str("\"", key, "\" must be a string, not ", v.dump());
    return false;
}

}  // namespace

const char* videoOutcomeName(VideoOutcome outcome) {
    for (const auto& o : kOutcomes)
        if (o.outcome == outcome) return o.name;
    return "?";
}

std::optional<DesktopHostSettings> DesktopHostSettings::parse(const std::string& text, std::string& error) {
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "must be a JSON object";
        return std::nullopt;
    }
    // Starts from the defaults, so {} is valid and an absent key keeps its default.
    DesktopHostSettings s;
    for (const auto& [key, v] : doc.items()) {
        bool ok = true;
        if (key == "getGGtype") {
            ok = readAnswer(v, "getGGtype", s.ggType, error);
        } else if (key == "getLanguageType") {
            ok = readAnswer(v, "getLanguageType", s.languageType, error);
        } else if (key == "videos") {
            // Drops the default entry, which would otherwise be played before the listed ones.
            s.videos.clear();
            ok = v.is_array() && !v.empty();
            for (size_t i = 0; ok && i < v.size(); ++i) {
                auto it = std::find_if(std::begin(kOutcomes), std::end(kOutcomes), [&](const OutcomeName& o) {
                    return v[i].is_string() && v[i].get<std::string>() == o.name;
                });
                if (it == std::end(kOutcomes)) ok = false;
                else s.videos.push_back(it->outcome);
            }
            if (!ok)
                error = str("\"videos\" must be a non-empty array of \"complete\", \"close\", \"fail\" or \"never\", not ",
                            v.dump());
        } else if (key == "delay") {
            ok = readSeconds(v, "delay", s.delaySeconds, error);
        } else if (key == "interstitialSeconds") {
            ok = readSeconds(v, "interstitialSeconds", s.interstitialSeconds, error);
        } else if (key == "toastSeconds") {
            ok = readSeconds(v, "toastSeconds", s.toastSeconds, error);
        } else if (key == "missing") {
            ok = v.is_array();
            for (size_t i = 0; ok && i < v.size(); ++i) {
                std::string name;
                ok = readString(v[i], "missing", name, error);
                if (ok) s.missing.insert(name);
            }
            // Overwrites readString's message about one entry with one showing the whole array. An
            // empty array is fine here, and names are not checked against the contract, so a
            // misspelt one has no effect.
            if (!ok) error = str("\"missing\" must be an array of method names, not ", v.dump());
        } else if (key == "nativeButtonText") {
            ok = readString(v, "nativeButtonText", s.nativeButtonText, error);
        } else if (key == "exit") {
            std::string answer = v.is_string() ? v.get<std::string>() : "";
            if (answer == "never") s.exit = Exit::Never;
            else if (answer == "confirm") s.exit = Exit::Confirm;
            else if (answer == "cancel") s.exit = Exit::Cancel;
            else {
                ok = false;
                error = str("\"exit\" must be \"never\", \"confirm\" or \"cancel\", not ", v.dump());
            }
        } else {
            // Unknown keys are errors, so a misspelt setting is reported instead of leaving its
            // default in force unnoticed.
            error = str("unknown setting \"", key, "\" (known: getGGtype, getLanguageType, videos, delay, missing, ",
                        "nativeButtonText, exit, interstitialSeconds, toastSeconds)");
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    return s;
}

std::optional<DesktopHostSettings> DesktopHostSettings::load(const std::string& path, std::string& error) {
    std::optional<std::string> text = readTextFile(path, kMaxFileBytes, error);
    if (!text) return std::nullopt;
    auto settings = parse(*text, error);
    if (!settings) error = str(path, ": ", error);
    return settings;
}

DesktopHostShell::DesktopHostShell(DesktopHostSettings settings) : settings_(std::move(settings)) {}

std::vector<DesktopHostShell::Record> DesktopHostShell::takeNewRecords() {
    std::vector<Record> out(records_.begin() + static_cast<std::ptrdiff_t>(taken_), records_.end());
    taken_ = records_.size();
    return out;
}

void DesktopHostShell::record(const std::string& method, const HostArgs& args, const std::string& error) {
    // Dropping the oldest record moves the others down one place, so taken_ moves too. With 4096
    // kept and all taken, it goes to 4095 and the next take returns just the new record. At 0 the
    // dropped record had not been taken, and no later take will return it.
    if (records_.size() == kMaxRecords) {
        records_.pop_front();
        if (taken_ > 0) --taken_;
    }
    records_.push_back({ticks_, method, args, error});
}

// Only tick() empties pending_, so even a delay of 0 waits for a tick and does not answer inside
// the call that asked.
void DesktopHostShell::later(double seconds, std::function<void()> fire) {
    pending_.push_back({seconds, std::move(fire)});
}

void DesktopHostShell::send(const char* method, std::optional<std::string> payload) {
    messages().post({host_contract::kMessageTarget, method, std::move(payload)});
}

void DesktopHostShell::tick(float realDeltaSeconds) {
    ++ticks_;
    // A NaN, infinite or negative step counts as 0: no countdown moves, but answers already due
    // still fire.
    double dt = std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0 ? realDeltaSeconds : 0.0;

    for (auto& t : overlay_.toasts) t.remaining -= dt;
    // The tolerance absorbs rounding left by repeated subtraction, which could otherwise hold an
    // expired toast for one more frame.
    std::erase_if(overlay_.toasts, [](const DesktopHostOverlay::Toast& t) { return t.remaining <= 1e-9; });
    // Stops at 0 because a negative value means the video never ends: 0.05 left after a step of
    // 0.1 becomes 0, not -0.05.
    for (double& end : videoEnds_)
        if (end >= 0) end = std::max(0.0, end - dt);
    overlay_.videoRemaining = videoEnds_.empty() ? -1 : videoEnds_.front();
    if (!overlay_.interstitial.empty()) {
        overlay_.interstitialRemaining -= dt;
        if (overlay_.interstitialRemaining <= 1e-9) closeInterstitial();
    }

    // Answers fire in the order they were scheduled; ones they schedule wait for a later tick.
    std::vector<std::function<void()>> due;
    // Due answers are moved out before any runs, since an answer may call later(), and growing
    // pending_ during this loop could invalidate the iterator.
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->remaining -= dt;
        if (it->remaining <= 1e-9) {
            due.push_back(std::move(it->fire));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fire : due) fire();
}

HostCallResult DesktopHostShell::doCallStatic(const std::string& className, const std::string& method,
                                              const HostArgs& args) {
    std::string error;
    const host_contract::StaticMethod* known = findStatic(method);
    std::string signature = hostSignature(args);
    // The signature must match the contract exactly, which is what lets perform() read arguments
    // by position and type. A method listed as missing gives the same error as one the contract
    // lacks.
    if (className != host_contract::kHostClass) error = str("no host class ", className);
    else if (!known || known->signature != signature || settings_.missing.count(method))
        error = str("no static method ", method, signature, " in ", className);
    record(method, args, error);
    if (!error.empty()) return HostCallResult::failure(error);
    Log::info(str("host: ", describeHostCall(method, args)));
    perform(method, args);
    return HostCallResult::success();
}

HostIntResult DesktopHostShell::doActivityInt(const std::string& method) {
    std::optional<int> answer;
    bool known = false;
    if (method == "getGGtype") known = true, answer = settings_.ggType;
    else if (method == "getLanguageType") known = true, answer = settings_.languageType;
    std::string error;
    // Two different failures: the method is not there, or it is there but has no answer set. Past
    // the error check the answer therefore holds a value.
    if (!known || settings_.missing.count(method)) error = str("the activity has no method ", method, "()I");
    else if (!answer) error = "no activity";
    record(method, {}, error);
    if (!error.empty()) return HostIntResult::failure(error);
    Log::info(str("host: ", method, " -> ", *answer));
    return HostIntResult::success(*answer);
}

void DesktopHostShell::perform(const std::string& method, const HostArgs& args) {
    auto intArg = [&](size_t i) { return std::get<int>(args[i]); };
    auto textArg = [&](size_t i) { return std::get<std::string>(args[i]); };
    DesktopHostOverlay& o = overlay_;
    if (method == "showBanner") {
        o.bannerShown = true;
    } else if (method == "showInsert" || method == "showInsertSzie" || method == "FullScreenVideo") {
        o.interstitial = method;
        o.interstitialCloseSize = method == "showInsertSzie" ? intArg(0) : 0;
        o.interstitialRemaining = settings_.interstitialSeconds;
    } else if (method == "showNative") {
        o.nativeShown = true;
        o.nativeX = intArg(0), o.nativeY = intArg(1), o.nativeSize = intArg(2);
    } else if (method == "hideNative") {
        o.nativeShown = false;
    } else if (method == "showNativeImage") {
        o.nativeImageShown = true;
        o.nativeImageX = intArg(0), o.nativeImageY = intArg(1), o.nativeImageSize = intArg(2);
        // Hiding the image before the delay is over does not cancel this answer.
        later(settings_.delaySeconds, [this] { send("onRetrurnBtnStr", settings_.nativeButtonText); });
    } else if (method == "hideNativeImage") {
        o.nativeImageShown = false;
    } else if (method == "showVideo") {
        startVideo();
    } else if (method == "enterVivoGameCenter") {
        o.page = method;
        later(settings_.delaySeconds, [this] { send("enterVivoGameCenterSucccess"); });
    } else if (method == "yszc" || method == "more") {
        o.page = method;
    } else if (method == "slts") {
        o.page = method;
        o.pageAge = intArg(0);
        o.pageText = textArg(1);
    } else if (method == "exitGame") {
        o.page = method;
        // Exit::Never schedules nothing and leaves the dialog to the button methods. The delayed
        // answers act only while the exit page is showing.
        if (settings_.exit == DesktopHostSettings::Exit::Confirm) later(settings_.delaySeconds, [this] { confirmExit(); });
        if (settings_.exit == DesktopHostSettings::Exit::Cancel)
            later(settings_.delaySeconds, [this] { if (overlay_.page == "exitGame") closePage(); });
    } else if (method == "androidToast") {
        o.toasts.push_back({textArg(0), settings_.toastSeconds});
        Log::info(str("toast: ", textArg(0)));
    }
    // "nativeImageBtnClicked" and "onEvent" only need recording.
}

void DesktopHostShell::startVideo() {
    const auto& list = settings_.videos;
    // The last entry repeats: with fail, complete the third video has videosStarted_ 2, limited to
    // index 1, so it completes. Settings built in code may hold an empty list, for which size() -
    // 1 would wrap around; those videos complete.
    VideoOutcome outcome = list.empty() ? VideoOutcome::Complete : list[std::min(videosStarted_, list.size() - 1)];
    ++videosStarted_;
    // Ids are not reused, so a timer left over from an answered video cannot end a later one.
    uint64_t id = nextVideoId_++;
    openVideos_.push_back(id);
    overlay_.videosPending = static_cast<int>(openVideos_.size());
    double delay = settings_.delaySeconds;
    // With a delay of 0.5 this is 0.5 for a failure, 1.0 for a video that plays and -1 for one
    // that never ends. It is only the displayed countdown; the timers below do the ending. The
    // second timer starts when the first fires, so with steps of 0.4 the countdown reaches 0 at
    // 1.2 while the video ends at 1.6.
    videoEnds_.push_back(outcome == VideoOutcome::Never ? -1 : outcome == VideoOutcome::Fail ? delay : 2 * delay);
    overlay_.videoRemaining = videoEnds_.front();
    switch (outcome) {
        case VideoOutcome::Fail:
            later(delay, [this, id] { finishVideo(id, VideoOutcome::Fail); });
            break;
        case VideoOutcome::Complete:
        case VideoOutcome::Close:
            // The video starts after the delay and plays for as long again.
            later(delay, [this, id, outcome, delay] {
                // Answered by a button before it started: no show message and no second timer.
                if (std::find(openVideos_.begin(), openVideos_.end(), id) == openVideos_.end()) return;
                send("onVideoShow");
                later(delay, [this, id, outcome] { finishVideo(id, outcome); });
            });
            break;
        case VideoOutcome::Never:
            break;
    }
}

void DesktopHostShell::finishVideo(uint64_t id, VideoOutcome outcome) {
    auto it = std::find(openVideos_.begin(), openVideos_.end(), id);
    if (it == openVideos_.end()) return;  // a button answered it already
    // Uses the iterator's position in openVideos_, so it has to run before the erase below
    // invalidates that iterator.
    videoEnds_.erase(videoEnds_.begin() + (it - openVideos_.begin()));
    openVideos_.erase(it);
    overlay_.videosPending = static_cast<int>(openVideos_.size());
    overlay_.videoRemaining = videoEnds_.empty() ? -1 : videoEnds_.front();
    switch (outcome) {
        case VideoOutcome::Complete: send("onVideoComplete"); break;
        case VideoOutcome::Close: send("onVideoClose"); break;
        case VideoOutcome::Fail: send("onVideoFailed"); break;
        case VideoOutcome::Never: break;
    }
}

void DesktopHostShell::answerVideo(VideoOutcome outcome) {
    // The video's own timer, if it has one, stays in pending_ and finds the id gone when it fires.
    if (!openVideos_.empty()) finishVideo(openVideos_.front(), outcome);
}

// Shared by the countdown in tick() and the button. The game gets no message; the empty name is
// what stops the countdown.
void DesktopHostShell::closeInterstitial() {
    overlay_.interstitial.clear();
    overlay_.interstitialCloseSize = 0;
    overlay_.interstitialRemaining = 0;
}

void DesktopHostShell::closePage() {
    overlay_.page.clear();
    overlay_.pageText.clear();
    overlay_.pageAge = 0;
}

void DesktopHostShell::confirmExit() {
    // closePage() clears the page, so a button press followed by the delayed answer to the same
    // dialog sends one exit message.
    if (overlay_.page != "exitGame") return;
    closePage();
    send("hostExitGame");
}

}  // namespace leaprun
