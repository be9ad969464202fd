/*
 * Handlers look the manager up afresh on each press, so a missing one becomes a message on the
 * panel instead of a call through null. Requests go straight to the manager; its answers come back
 * later through callbacks that end in show, which writes both the log and the label. The manager
 * can outlive this scene with such a callback still pending, so each callback reaches the panel
 * through a Ref or whileAlive and does nothing once the panel is gone.
 */
#include "host/ad_test_panel.h"

#include "host/ad_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(ADTestPanel);

// Shows each rewarded-video result with the index the request gave.
class ADTestPanel::VideoResults final : public ADCallback {
public:
    explicit VideoResults(ADTestPanel* panel) : panel_(panel) {}
    void onVideoComplete(int i) override { show("onVideoComplete", i); }
    void onVideoFailed(int i) override { show("onVideoFailed", i); }
    void onVideoClose(int i) override { show("onVideoClose", i); }
    void onVideoShow(int i) override { show("onVideoShow", i); }

private:
    void show(const char* result, int i) {
        // A completed video requested with index 3 reads "onVideoComplete(3)".
        if (ADTestPanel* p = panel_.get()) p->show(str(result, "(", i, ")"));
    }
    Ref<ADTestPanel> panel_;
};

// Bindings use these names as text, so renaming one here breaks its button without a compile
// error.
void ADTestPanel::messages(MessageTable<ADTestPanel>& m) {
    m("Send", &ADTestPanel::Send);
    m("ShowInsertDelay", &ADTestPanel::ShowInsertDelay);
    m("ShowInsertCloseSize", &ADTestPanel::ShowInsertCloseSize);
    m("ShowNative", &ADTestPanel::ShowNative);
    m("ShowNativeImage", &ADTestPanel::ShowNativeImage);
    m("ShowVideoForIndex", &ADTestPanel::ShowVideoForIndex);
    m("ShowVideoForReward", &ADTestPanel::ShowVideoForReward);
    m("EnterVivoGameCenter", &ADTestPanel::EnterVivoGameCenter);
    m("OnEvent", &ADTestPanel::OnEvent);
    m("Showslts", &ADTestPanel::Showslts);
    m("ReigstExitCb", &ADTestPanel::ReigstExitCb);
    m("AndroidToast", &ADTestPanel::AndroidToast);
    m("SetTimeOut", &ADTestPanel::SetTimeOut);
    m("GetGGType", &ADTestPanel::GetGGType);
}

namespace {

// The manager, or null with the reason on the panel: the scene may be opened without the start scene.
ADManager* manager(ADTestPanel& panel) {
    ADManager* ad = ADManager::instance();
    if (!ad) panel.show("no ad manager (the start scene did not run)");
    return ad;
}

}  // namespace

// Made once and kept by the panel: an object created inside ShowVideoForIndex would be destroyed
// on return, before its results could arrive.
void ADTestPanel::onCreate() { videoResults_ = std::make_shared<VideoResults>(this); }

void ADTestPanel::show(const std::string& text) {
    Log::info(str("AD Test: ", text));
    // The label is optional; without it the text still reaches the log.
    if (UiText* t = lastCallback.get()) t->text = text;
}

void ADTestPanel::Send(const std::string& operation) {
    // The name is looked up at run time, so a misspelt or unregistered operation shows up as false
    // here and is reported on the panel.
    if (ADManager* ad = manager(*this); ad && !ad->gameObject()->sendMessage(operation))
        show(str("the ad manager has no operation \"", operation, "\""));
}

void ADTestPanel::ShowInsertDelay(float seconds) {
    if (ADManager* ad = manager(*this)) ad->showInsertDelay(seconds);
}

void ADTestPanel::ShowInsertCloseSize(int size) {
    if (ADManager* ad = manager(*this)) ad->showInsertCloseSize(size);
}

void ADTestPanel::ShowNative() {
    if (ADManager* ad = manager(*this)) ad->showNative(nativeX, nativeY, nativeSize);
}

void ADTestPanel::ShowNativeImage() {
    if (ADManager* ad = manager(*this)) {
        // This answer carries a text, so the check for a living panel is written out; capturing a
        // bare this would dangle if the scene were left first.
        Ref<ADTestPanel> self(this);
        ad->showNativeImage(nativeX, nativeY, nativeSize, [self](const std::string& buttonText) {
            if (ADTestPanel* p = self.get()) p->show(str("onRetrurnBtnStr: ", buttonText));
        });
    }
}

void ADTestPanel::ShowVideoForIndex(int index) {
    // Passing the shared pointer selects the object form of showVideo; ownership stays with the
    // panel.
    if (ADManager* ad = manager(*this)) ad->showVideo(videoResults_, index);
}

void ADTestPanel::ShowVideoForReward() {
    if (ADManager* ad = manager(*this))
        ad->showVideo(whileAlive(this, [](ADTestPanel& p) { p.show("showVideo: reward"); }),
                      whileAlive(this, [](ADTestPanel& p) { p.show("showVideo: no reward"); }));
}

void ADTestPanel::EnterVivoGameCenter() {
    if (ADManager* ad = manager(*this))
        ad->enterVivoGameCenter(whileAlive(this, [](ADTestPanel& p) { p.show("enterVivoGameCenterSucccess"); }));
}

void ADTestPanel::OnEvent(const std::string& name) {
    if (ADManager* ad = manager(*this)) ad->onEvent(name);
}

void ADTestPanel::Showslts() {
    if (ADManager* ad = manager(*this)) ad->showslts(ageRating, ageNotice);
}

void ADTestPanel::ReigstExitCb() {
    if (ADManager* ad = manager(*this)) {
        ad->reigstExitCb(whileAlive(this, [](ADTestPanel& p) { p.show("hostExitGame"); }));
        // reigstExitCb returns nothing, so the panel confirms the press at once; "hostExitGame"
        // follows only when the host reports the exit.
        show("exit callback registered");
    }
}

void ADTestPanel::AndroidToast(const std::string& text) {
    if (ADManager* ad = manager(*this)) ad->androidToast(text);
}

void ADTestPanel::SetTimeOut(float seconds) {
    ADManager* ad = manager(*this);
    if (!ad) return;
    // A new callback each time: the manager refuses one that is still pending, so a second press within
    // the wait registers a second timer.
    Action done = whileAlive(this, [seconds](ADTestPanel& p) { p.show(str("setTimeOut: ", seconds, " s passed")); });
    // The wait runs in real time, so its text also appears while the time scale is 0.
    if (!ad->setTimeOut(done, seconds)) show("setTimeOut refused");
}

void ADTestPanel::GetGGType() {
    // The answer is the return value of the call itself, so no callback is needed.
    if (ADManager* ad = manager(*this)) show(str("getGGType: ", ad->getGGType()));
}

}  // namespace leaprun
