#pragma once
// A laser sequence: its beams (LaserTrap children of this object) travel level with the camera and
// fire group by group, each group after its delay and a one-second warning, until the last group,
// an "End" trigger or a game over. Stopping spreads the beams out and removes the whole object 2 s
// later.
#include <vector>

#include "level/update_order.h"
#include "objects/laser_trap.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/event.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"

namespace leaprun {

class LaserController final : public Behaviour {
public:
    // Takes the camera's x after the camera has followed the character this frame.
    static constexpr int kUpdateOrder = update_order::kCameraFollowers;

    // Beams that warn and fire together.
    struct LightningGroup {
        std::vector<Ref<LaserTrap>> trapGroup;
        float delay = 1;            ///< s before this group's warning
        float timeLightning = 0.2f; ///< s the beams fire

        template <class V>
        void visit(V& v) {
            v("trapGroup", trapGroup);
            v("delay", delay);
            v("timeLightning", timeLightning);
        }
    };

    std::vector<LightningGroup> lightningGroup;  ///< fired in order
    Asset<SoundClip> warningSound;               ///< once per beam as its group's warning starts
    Asset<SoundClip> laserSound;                 ///< once per beam as its group fires
    bool isWorking = false;                      ///< runtime: started; never cleared
    int currentGroup = 0;                        ///< runtime: groups started so far
    std::vector<Ref<GameObject>> Traps;          ///< hidden until the sequence starts

    template <class V>
    void visit(V& v) {
        v("lightningGroup", lightningGroup);
        v("warningSound", warningSound);
        v("laserSound", laserSound);
        v.runtime("isWorking", isWorking);
        v.runtime("currentGroup", currentGroup);
        v("Traps", Traps);
    }
    static void messages(MessageTable<LaserController>& m);

    // Starts the sequence; ignored once started.
    void Working();
    // Ends the sequence, spreads the beams out and removes this object 2 s later.
    void Stop();
    void Disable();

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

private:
    Task firingSequence();
    void OnPlayerReborn();
    void cutShort();
    template <class Step>
    void forEachBeam(Step step);

    RoutineHandle sequence_;
    bool sequenceRunning_ = false;
    Event<>::Token reborn_;
};

}  // namespace leaprun
