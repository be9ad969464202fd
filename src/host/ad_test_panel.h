#pragma once
// The buttons of the "AD Test" scene reach the ad manager through this panel: it lives in that scene
// while the manager lives on from the start scene, so bindings cannot name the manager's object. It
// forwards plain operations by name, supplies the arguments and callbacks the others need, and shows the
// last result the manager handed back, for tests and for a person trying the desktop host shell.
#include <memory>
#include <string>

#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class ADCallback;

class ADTestPanel final : public Behaviour {
public:
    Ref<UiText> lastCallback;  // designer-set: where the last result is shown
    int nativeX = 0;           // designer-set: place and size of the native ads asked for
    int nativeY = 0;
    int nativeSize = 300;
    int ageRating = 12;        // designer-set: the age-rating notice asked for
    std::string ageNotice = "Suitable for players aged 12 and over.";

    template <class V>
    void visit(V& v) {
        v("lastCallback", lastCallback);
        v("nativeX", nativeX);
        v("nativeY", nativeY);
        v("nativeSize", nativeSize);
        v("ageRating", ageRating);
        v("ageNotice", ageNotice);
    }
    static void messages(MessageTable<ADTestPanel>& m);

    void onCreate() override;

    // An operation without arguments, by the manager's own name for it ("showBanner", "exitGame", ...).
    void Send(const std::string& operation);
    void ShowInsertDelay(float seconds);
    void ShowInsertCloseSize(int size);
    void ShowNative();
    void ShowNativeImage();
    void ShowVideoForIndex(int index);  // object form: every result is shown with its index
    void ShowVideoForReward();          // function form, with a failure callback too
    void EnterVivoGameCenter();
    void OnEvent(const std::string& name);
    void Showslts();
    void ReigstExitCb();
    void AndroidToast(const std::string& text);
    void SetTimeOut(float seconds);
    void GetGGType();

    void show(const std::string& text);

private:
    class VideoResults;
    std::shared_ptr<VideoResults> videoResults_;  // the manager holds it weakly
};

}  // namespace leaprun
