#include "host/ad_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/bridge/host_bridge_system.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace leaprun {

LEAPRUN_COMPONENT(ADManager);
LEAPRUN_STATIC_RESET(ADManager, _instance);
LEAPRUN_STATIC_RESET(ADManager, checkIsOppo);
LEAPRUN_STATIC_RESET(ADManager, islandscape);

void ADManager::messages(MessageTable<ADManager>& m) {
    // What the host may send; nothing else on this object is reachable from the host.
    m.host("onVideoComplete", &ADManager::onVideoComplete);
    m.host("onVideoFailed", &ADManager::onVideoFailed);
    m.host("onVideoClose", &ADManager::onVideoClose);
    m.host("onVideoShow", &ADManager::onVideoShow);
    m.host("enterVivoGameCenterSucccess", &ADManager::enterVivoGameCenterSucccess);
    m.host("onRetrurnBtnStr", &ADManager::onRetrurnBtnStr);
    m.host("hostExitGame", &ADManager::hostExitGame);
    // Delayed calls and button bindings of content.
    m("logo", &ADManager::logo);
    m("showBanner", &ADManager::showBanner);
    m("showInsert", &ADManager::showInsert);
    m("showInsertDelay", &ADManager::showInsertDelay);
    m("showInsertCloseSize", &ADManager::showInsertCloseSize);
    m("showFullScreenVideo", &ADManager::showFullScreenVideo);
    m("hideNative", &ADManager::hideNative);
    m("hideNativeImg", &ADManager::hideNativeImg);
    m("nativeImageBtnClicked", &ADManager::nativeImageBtnClicked);
    m("onEvent", &ADManager::onEvent);
    m("yizc", &ADManager::yizc);
    m("more", &ADManager::more);
    m("exitGame", &ADManager::exitGame);
    m("androidToast", &ADManager::androidToast);
}

// ---------------------------------------------------------------- lifecycle

void ADManager::onCreate() {
    Log::info("===awake==");
    if (!_instance) {
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    } else {
        // A copy brought in by a later scene: only the first manager ever talks to the host.
        world().destroy(gameObject());
    }
    isGuoNei = Locale_area != gnhw::EN;
}

void ADManager::onStart() {
    checkIsOppo = isOPPO;
    Log::info("===Start==");
    if (!queryGGType()) return;  // no host: ads stay as designed (off by default)
    switch (ggtype) {
        case 1: insertTimeLimit = 60; break;
        case 2: insertTimeLimit = 20; break;
        case 3: insertTimeLimit = 1; break;
        default: break;
    }

    struct Child {
        const char* path;
        Ref<GameObject>& field;
    };
    const Child children[] = {
        {"Canvas_AD/Image", logoimg},
        {"Canvas_AD/ADTest/native", native},
        {"Canvas_AD/ADTest/nativeImg", nativeImg},
        {"Canvas_AD/ADTest/InsertTest", insertobj},
        {"Canvas_AD/ADTest/bannerTest", banerobj},
        {"Canvas_AD/ADTest/videoTest", videoobj},
        {"Canvas_AD/ADTest/InsertVideo", fullScreenVideo},
        {"Canvas_AD/ADTest/gameCenterDialog", entergameCenter},
    };
    for (const Child& c : children) {
        c.field = gameObject()->find(c.path);
        if (!c.field) Log::error(str(gameObject()->path(), ": missing child ", c.path));
    }
    placeBannerPlaceholder();

    if (!isApplication) {
        if (isGuoNei) {
            if (GameObject* l = logoimg.get()) l->setActive(true);
            // Game time: a pause at time scale 0 holds the logo and the first interstitial back.
            invoke("logo", 2.5f);
            if (!isOPPO) invoke("showInsert", 3.5f);
        } else if (GameObject* l = logoimg.get()) {
            l->setActive(false);
        }
    }
    showBanner();
}

// The banner placeholder sits on the bottom edge: its rectangle's centre half its own height up (in
// canvas units, so it holds on any screen); across and in depth it stays where the scene put it.
void ADManager::placeBannerPlaceholder() {
    GameObject* banner = banerobj.get();
    if (!banner) return;
    UiRect* rect = banner->getComponent<UiRect>();
    if (!rect) {
        Log::warning(str(banner->path(), ": no UiRect; the banner placeholder stays where it is"));
        return;
    }
    rect->anchoredPosition.y = rect->screenRect().height / rect->scale() / 2;
}

// All on real time, so that they run on while the game is paused at time scale 0, and by the whole
// change in real time: a frame that stalled behind a host ad for 30 s counts 30 s, not the capped frame.
void ADManager::onUpdate() {
    const float dt = static_cast<float>(time().realDeltaTime);

    if (insertTimeCount > 0) insertTimeCount -= dt;

    bjgcount += dt;
    if (bjgcount >= bannertimejg) {
        bjgcount = 0;
        showBanner();
    }

    insertDelay += dt;
    if (insertDelay >= insertDelaySetTime && canShowInsert) {
        insertDelay = 0;
        showInsert();
        canShowInsert = false;  // also when the host call failed: nothing is retried
    }

    std::vector<Action> snapshot;
    snapshot.reserve(times.size());
    for (const TimeOut& t : times) snapshot.push_back(t.callback);
    for (const Action& cb : snapshot) {
        auto find = [&] {
            return std::find_if(times.begin(), times.end(), [&](const TimeOut& t) { return t.callback == cb; });
        };
        auto it = find();
        if (it == times.end()) continue;
        it->remaining -= dt;
        if (it->remaining > 0) continue;
        cb();
        if (auto done = find(); done != times.end()) times.erase(done);  // the callback may have changed the table
    }
}

// ---------------------------------------------------------------- host calls

bool ADManager::callHost(const char* method, const HostArgs& args) {
    HostBridge* host = HostBridgeSystem::of(world());
    if (!host) {
        Log::error(str("host call ", calssl, ".", describeHostCall(method, args), " failed: no host shell"));
        return false;
    }
    return host->callStatic(calssl, method, args).ok();
}

bool ADManager::queryGGType() {
    HostBridge* host = HostBridgeSystem::of(world());
    if (!host) {
        Log::error("host query getGGtype() failed: no host shell");
        return false;
    }
    HostIntResult answer = host->activityInt("getGGtype");
    if (!answer) return false;
    ggtype = *answer.value;
    if (!isGuoNei) ggtype = 3;  // outside China ads always run, with the shortest cooldown
    Log::info(str("==ggtype==", ggtype));
    return true;
}

int ADManager::getGGType() {
    queryGGType();
    return ggtype;
}

// ---------------------------------------------------------------- ads

void ADManager::showBanner() {
    if (ggtype == 0) {
        Log::info("==ggtype=0=");
        return;
    }
    Log::info("==showBanner==");
    callHost("showBanner");
}

bool ADManager::requestInsert(const char* method, const HostArgs& args) {
    if (ggtype == 0) {
        Log::info("==ggtype == 0==");
        return true;
    }
    if (insertTimeCount > 0) {
        Log::info(str("==插屏间隔未到==", insertTimeCount));
        return true;
    }
    // The cooldown starts with the request, whatever the host then shows.
    insertTimeCount = static_cast<float>(insertTimeLimit);
    Log::info("==showInsert==");
    return callHost(method, args);
}

void ADManager::showInsert() { requestInsert("showInsert", {}); }

void ADManager::showInsertCloseSize(int size) { requestInsert("showInsertSzie", {size}); }

void ADManager::showInsertDelay(float time) {
    if (!std::isfinite(time)) {
        Log::error(str("showInsertDelay: the wait must be a number of seconds, not ", time));
        return;
    }
    // A new request while one is pending restarts the wait: one interstitial results.
    insertDelay = 0;
    insertDelaySetTime = time;
    canShowInsert = true;
}

void ADManager::showFullScreenVideo() {
    if (ggtype == 0) {
        Log::info("==ggtype == 0==");
        return;
    }
    Log::info("====unit=====showFullScreenVideo");
    callHost("FullScreenVideo");
}

void ADManager::showNative(int x, int y, int size) {
    if (ggtype == 0) {
        Log::info("==ggtype == 0==");
        return;
    }
    Log::info("====unit=====showNative");
    callHost("showNative", {x, y, size});
}

void ADManager::hideNative() {
    Log::info("====unit=====hideNative");
    callHost("hideNative");
}

void ADManager::showNativeImage(int x, int y, int size, TextCallback rcb) {
    snircb = std::move(rcb);  // kept even when no ad is requested
    if (ggtype == 0) {
        Log::info("==ggtype == 0==");
        return;
    }
    Log::info("====unit=====showNativeImage");
    callHost("showNativeImage", {x, y, size});
}

void ADManager::onRetrurnBtnStr(const std::string& str) {
    if (snircb) snircb(str);
}

void ADManager::hideNativeImg() {
    Log::info("====unit=====hideNativeImg");
    callHost("hideNativeImage");
}

void ADManager::nativeImageBtnClicked() {
    Log::info("====unit=====nativeImageBtnClicked");
    callHost("nativeImageBtnClicked");
}

// ---------------------------------------------------------------- rewarded video

void ADManager::showVideo(std::weak_ptr<ADCallback> adc, int index) {
    action = nullptr;  // the stored falsecb stays
    Log::info("==showVideo==");
    adcallback = std::move(adc);
    ADIndex = index;
    if (ggtype == 0) {
        Log::info("==ggtype=0=");
        onVideoComplete();  // no ads: the reward is granted without a video
        return;
    }
    callHost("showVideo");
}

void ADManager::showVideo(Action action1, Action falsecb1) {
    action = std::move(action1);  // the stored adcallback stays
    falsecb = std::move(falsecb1);
    if (ggtype == 0) {
        onVideoComplete();
        return;
    }
    Log::info("==showVideo==");
    callHost("showVideo");
}

void ADManager::toast(const char* china, const char* elsewhere) { androidToast(isGuoNei ? china : elsewhere); }

// No result clears a stored callback: each stays until the next showVideo replaces it.
void ADManager::onVideoComplete() {
    if (!world().find("ADManager")) {
        Log::info("ADManager");
        return;
    }
    Log::info("==onVideoComplete==");
    if (action) action();
    else if (auto cb = adcallback.lock()) cb->onVideoComplete(ADIndex);
    toast("成功获得奖励", "Reward for success");
}

void ADManager::onVideoFailed() {
    Log::info("==onVideoFailed==");
    if (auto cb = adcallback.lock()) cb->onVideoFailed(ADIndex);
    if (falsecb) falsecb();
    toast("暂时无广告", "No advertising for the time being");
}

void ADManager::onVideoClose() {
    Log::info("==onVideoClose==");
    if (auto cb = adcallback.lock()) cb->onVideoClose(ADIndex);
    if (falsecb) falsecb();
    toast("未观看完整视频无法获得奖励", "No reward for not watching full video");
}

void ADManager::onVideoShow() {
    Log::info("==onVideoShow==");
    if (auto cb = adcallback.lock()) cb->onVideoShow(ADIndex);
    toast("观看完整视频可获得奖励", "Watch the full video for a reward");
}

// ---------------------------------------------------------------- pages, exit, analytics, toasts

void ADManager::enterVivoGameCenter(Action succcb) {
    evgcsuccb = std::move(succcb);
    callHost("enterVivoGameCenter");
}

void ADManager::enterVivoGameCenterSucccess() {
    if (evgcsuccb) evgcsuccb();
}

void ADManager::exitGame() {
    // The interstitial goes through all its conditions (cooldown, ad type 0); OPPO builds show none.
    if (!isOPPO && !requestInsert("showInsert", {})) return;
    callHost("exitGame");
}

void ADManager::reigstExitCb(Action ecb) { exitcb = std::move(ecb); }

void ADManager::hostExitGame() {
    Log::info("==hostExitGame==");
    if (exitcb) exitcb();
}

void ADManager::yizc() {
    Log::info("==yszc==");
    callHost("yszc");
}

void ADManager::more() {
    Log::info("==more==");
    callHost("more");
}

void ADManager::showslts(int age, const std::string& content) { callHost("slts", {age, content}); }

void ADManager::onEvent(const std::string& str) {
    Log::info(leaprun::str("====unit=====onEvent:", str));
    callHost("onEvent", {str});
}

void ADManager::androidToast(const std::string& str) { callHost("androidToast", {str}); }

bool ADManager::setTimeOut(Action acb, float time) {
    if (!acb || !std::isfinite(time)) {
        Log::error(str("setTimeOut: needs a callback and a number of seconds (got ", acb ? "a" : "no", " callback, ", time, ")"));
        return false;
    }
    for (const TimeOut& t : times) {
        if (t.callback == acb) {
            Log::error("setTimeOut: that callback is already pending");
            return false;
        }
    }
    times.push_back({std::move(acb), time});
    return true;
}

void ADManager::logo() {
    if (GameObject* l = logoimg.get()) l->setActive(false);
}

}  // namespace leaprun
