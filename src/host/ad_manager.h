#pragma once
// The one place where the game talks to the host shell: every ad, host page, toast and analytics event
// goes out as a call of a static method of the host class, and the host's answers come back as messages
// to the object "ADManager". It also owns the ad policy: the ad type the host reports (0 turns all ads
// off), the interstitial cooldown that type selects, the banner refresh, the delayed interstitial that
// menus ask for, and the start-up logo and first interstitial of China-market builds.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/ad_callback.h"
#include "platform/bridge/host_arg.h"
#include "platform/bridge/host_contract.h"
#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/core/ref_field.h"

namespace leaprun {

enum class screenO { landscape = 0, portrait = 1 };
enum class gnhw { EN = 0, CN = 1, APP = 2 };  // market: outside China, China, application (counted as China)

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::screenO, {"landscape", leaprun::screenO::landscape}, {"portrait", leaprun::screenO::portrait});
LEAPRUN_ENUM_NAMES(leaprun::gnhw, {"EN", leaprun::gnhw::EN}, {"CN", leaprun::gnhw::CN}, {"APP", leaprun::gnhw::APP});

namespace leaprun {

class ADManager final : public Behaviour {
public:
    // Timer table entry: a one-shot callback and its remaining real time.
    struct TimeOut {
        Action callback;
        float remaining;
    };

    static inline bool islandscape = true;             // no operation reads it
    screenO screenOrientation = screenO::landscape;   // designer-set; no operation reads it
    std::vector<TimeOut> times;                        // callbacks of setTimeOut, in registration order
    bool cleanData = false;                            // no operation reads or writes it
    std::string calssl = host_contract::kHostClass;    // designer-set: the host class every call targets
    bool hasMore = false;                              // designer-set: the build offers a more-games page
    bool isApplication = false;                        // designer-set: no start-up logo or interstitial
    bool hasInsert_Seconds = true;                     // designer-set; no operation reads it
    int hasInsert_Seconds_time = 30;                   // designer-set; no operation reads it
    int ggtype = 0;                                    // ad type, from the host at the first frame; 0 = no ads
    bool isOPPO = false;                               // designer-set OPPO build flag
    int startAdtime = 0;                               // designer-set: activations before triggers show ads
    gnhw Locale_area = gnhw::EN;                       // designer-set market of the build
    bool isGuoNei = false;                             // China market (CN or APP), set on creation
    static inline Ref<ADManager> _instance;            // the one ad manager; empty once it is gone
    Action action;                                     // success callback of the function-form video
    Action falsecb;                                    // failure callback of the function-form video
    float insertTimeCount = 0;                         // remaining interstitial cooldown, s (may go negative)
    int insertTimeLimit = 0;                           // cooldown length chosen by the ad type, s
    Ref<GameObject> logoimg;                           // the start-up logo
    float bannertimejg = 25;                           // banner request interval, s
    float bjgcount = 0;                                // s since the last banner refresh
    float inserttime = 60;                             // no operation reads it
    float insertcount = 0;                             // no operation reads or writes it
    Ref<GameObject> insertobj;                         // placeholders, looked up at start-up
    Ref<GameObject> banerobj;
    Ref<GameObject> videoobj;
    Ref<GameObject> entergameCenter;
    Ref<GameObject> native;
    Ref<GameObject> nativeImg;
    Ref<GameObject> fullScreenVideo;
    float insertDelay = 0;                             // s since the delayed interstitial was requested
    float insertDelaySetTime = 0;                      // wait before the delayed interstitial, s
    bool canShowInsert = false;                        // a delayed interstitial is pending
    static inline bool checkIsOppo = false;            // copy of isOPPO for widgets without a reference
    Action acbb;                                       // no operation reads or writes it
    float timet = 0;                                   // no operation reads or writes it
    Action evgcsuccb;                                  // success callback of the game-centre request
    TextCallback snircb;                               // receives the native image ad's button text
    std::weak_ptr<ADCallback> adcallback;              // object-form video callback (not owned)
    int ADIndex = 0;                                   // index of the object form, passed back with results
    Action exitcb;                                     // run when the host reports a confirmed exit
    int lianxfailedtime = 0;                           // no operation reads or writes it

    template <class V>
    void visit(V& v) {
        v("screenOrientation", screenOrientation);
        v("cleanData", cleanData);
        v("calssl", calssl);
        v("hasMore", hasMore);
        v("isApplication", isApplication);
        v("hasInsert_Seconds", hasInsert_Seconds);
        v("hasInsert_Seconds_time", hasInsert_Seconds_time);
        v("ggtype", ggtype);
        v("isOPPO", isOPPO);
        v("startAdtime", startAdtime);
        v("Locale_area", Locale_area);
        v.runtime("isGuoNei", isGuoNei);
        v.runtime("insertTimeCount", insertTimeCount);
        v.runtime("insertTimeLimit", insertTimeLimit);
        v.runtime("logoimg", logoimg);
        v("bannertimejg", bannertimejg);
        v.runtime("bjgcount", bjgcount);
        v("inserttime", inserttime);
        v.runtime("insertcount", insertcount);
        v.runtime("insertobj", insertobj);
        v.runtime("banerobj", banerobj);
        v.runtime("videoobj", videoobj);
        v.runtime("entergameCenter", entergameCenter);
        v.runtime("native", native);
        v.runtime("nativeImg", nativeImg);
        v.runtime("fullScreenVideo", fullScreenVideo);
        v.runtime("insertDelay", insertDelay);
        v.runtime("insertDelaySetTime", insertDelaySetTime);
        v.runtime("canShowInsert", canShowInsert);
        v.runtime("timet", timet);
        v.runtime("ADIndex", ADIndex);
        v.runtime("lianxfailedtime", lianxfailedtime);
    }
    static void messages(MessageTable<ADManager>& m);

    static ADManager* instance() { return _instance.get(); }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // --- operations offered to the game
    void showBanner();
    void showInsert();
    void showInsertDelay(float time);
    void showInsertCloseSize(int size);
    void showFullScreenVideo();
    void showNative(int x, int y, int size);
    void hideNative();
    void showNativeImage(int x, int y, int size, TextCallback rcb);
    void hideNativeImg();
    void nativeImageBtnClicked();
    // The object form holds adc weakly: the caller keeps it alive until the results arrive, or gets
    // none. The function form keeps its callbacks itself (guard their targets with whileAlive).
    void showVideo(std::weak_ptr<ADCallback> adc, int index);
    void showVideo(Action action1, Action falsecb);
    void enterVivoGameCenter(Action succcb);
    void onEvent(const std::string& str);
    void yizc();
    void more();
    void showslts(int age, const std::string& content);
    void exitGame();
    void reigstExitCb(Action ecb);
    void androidToast(const std::string& str);
    // Runs acb once after `time` seconds of real time. A callback that is still pending cannot be
    // registered again: false, a log line, and the pending entry keeps its time.
    [[nodiscard]] bool setTimeOut(Action acb, float time);
    int getGGType();
    void logo();

    // --- messages from the host shell
    void onVideoComplete();
    void onVideoFailed();
    void onVideoClose();
    void onVideoShow();
    void enterVivoGameCenterSucccess();
    void onRetrurnBtnStr(const std::string& str);
    void hostExitGame();

private:
    // A host call that cannot be made is logged by the bridge and returns false; the operation that
    // made it goes no further.
    bool callHost(const char* method, const HostArgs& args = {});
    bool queryGGType();
    bool requestInsert(const char* method, const HostArgs& args);
    void toast(const char* china, const char* elsewhere);
    void placeBannerPlaceholder();
};

}  // namespace leaprun
