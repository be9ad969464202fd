#pragma once
// A tutorial prompt zone: inside it the game runs slowed until the player presses a key, jumps or
// slides (or, in the wall-slide form, for as long as the player slides down a wall), with an optional
// hint object. It can also hold back the on-screen jump or slide button until the zone is reached.
#include "level/game_manager.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"

namespace leaprun {

enum class ACTIVE_WHEN_PLAYER { Contact = 0, WallSliding = 1 };
enum class WAIT_FOR { AnyKey = 0, Jump = 1, Slide = 2 };

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::ACTIVE_WHEN_PLAYER, {"Contact", leaprun::ACTIVE_WHEN_PLAYER::Contact},
                   {"WallSliding", leaprun::ACTIVE_WHEN_PLAYER::WallSliding});
LEAPRUN_ENUM_NAMES(leaprun::WAIT_FOR, {"AnyKey", leaprun::WAIT_FOR::AnyKey}, {"Jump", leaprun::WAIT_FOR::Jump},
                   {"Slide", leaprun::WAIT_FOR::Slide});

namespace leaprun {

class SlowMotionHeper final : public Behaviour {
public:
    float slowTime = 0.1f;                                         ///< time scale while slowed
    Ref<GameObject> activeObj;                                     ///< hint, shown while the zone works
    ACTIVE_WHEN_PLAYER activeWhenPlayer = ACTIVE_WHEN_PLAYER::Contact;
    bool activeButton = false;                                     ///< gate the button waitFor names
    WAIT_FOR waitFor = WAIT_FOR::AnyKey;
    bool isWorking = false;                                        ///< runtime: the player is in it
    bool isDone = false;                                           ///< runtime: the awaited action came

    template <class V>
    void visit(V& v) {
        v("slowTime", slowTime);
        v("activeObj", activeObj);
        v("activeWhenPlayer", activeWhenPlayer);
        v("activeButton", activeButton);
        v("waitFor", waitFor);
        v.runtime("isWorking", isWorking);
        v.runtime("isDone", isDone);
    }
    static void messages(MessageTable<SlowMotionHeper>& m);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void OnPlayerReborn();

private:
    Task WorkCo();
    void showHint(bool shown);
    void setTimeScale(float scale);
    // The gated button: its hint and whether pressing it acts.
    void setButton(bool active, bool allowWork);
    void lockButtonIfUndone();

    RoutineHandle routine_;
    OnPlayerReborn::Token reborn_;
};

}  // namespace leaprun
