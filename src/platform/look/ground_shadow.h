#pragma once
// A soft dark disc on the ground under its object, for scenes whose light casts no shadow map: the
// cheap shadow of mobile platformers, which tells the player where a jump will land. It lies on
// whatever is straight below (within `reach`), turned to that surface, and fades and shrinks as the
// object rises. Where the light does cast a shadow map, the disc is not drawn.
#include <cstdint>

#include "platform/core/field_traits.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"

namespace leaprun {

class Drawables;

class GroundShadow final : public Component {
public:
    float radius = 0.5f;    // on the ground right under the object
    float opacity = 0.45f;  // at that height; none at `reach`
    float reach = 5.0f;     // how far above the ground the object still throws the disc
    // Where the downward look starts above the object's position: inside the object's own collider,
    // which a query starting inside never reports, so the disc lands on what the object stands on.
    float lift = 0.5f;
    LayerMask layers = LayerMask::everything();  // what the disc can lie on

    template <class V>
    void visit(V& v) {
        v("radius", radius);
        v("opacity", opacity);
        v("reach", reach);
        v("lift", lift);
        v("layers", layers);
    }

    void onEnable() override;
    void onDisable() override;
    void onObjectChanged() override;
    void onFieldsChanged() override { onObjectChanged(); }

private:
    friend class Drawables;
    Drawables* drawables_ = nullptr;  // enrolled with, at this slot: a move is told without a look-up
    uint32_t drawSlot_ = UINT32_MAX;
};

}  // namespace leaprun
