#pragma once
// Keeps the level camera at a fixed offset from the character, closing the gap smoothly in x and y,
// with its height held between limits derived from the view so the level's ceiling and floor heights
// stay the edges of what is shown. Its distance from the play plane never changes.
#include "level/update_order.h"
#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"

namespace leaprun {

class CameraFollow final : public Behaviour {
public:
    static inline Ref<CameraFollow> Instance;  // the follower of the current scene
    // After the character's own late update, so the camera follows where it ended the frame.
    static constexpr int kUpdateOrder = update_order::kFollowers;

    float lerpSpeed = 3;              ///< kept for content; the follow uses a fixed rate of 10 per second
    Vec2 offsetPlayer{1, 1};          ///< camera position relative to the character
    float limitCameraUp = 26;         ///< highest world y the top edge of the view may show
    float limitCameraBelow = -3;      ///< lowest world y the bottom edge of the view may show
    float limitUp = 0;                ///< runtime: highest camera y
    float limitBelow = 0;             ///< runtime: lowest camera y
    Vec3 offset{};                    ///< runtime: working offset of the follow step

    template <class V>
    void visit(V& v) {
        v("lerpSpeed", lerpSpeed);
        v("offsetPlayer", offsetPlayer);
        v("limitCameraUp", limitCameraUp);
        v("limitCameraBelow", limitCameraBelow);
        v.runtime("limitUp", limitUp);
        v.runtime("limitBelow", limitBelow);
        v.runtime("offset", offset);
    }

    void onCreate() override;
    void onStart() override;
    void onLateUpdate() override;
};

}  // namespace leaprun
