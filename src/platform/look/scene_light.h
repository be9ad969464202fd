#pragma once
// The scene's sun: a directional light shining along its object's forward axis (a rotation of
// (50, -30, 0) shines down from the upper left), with the ambient light that fills the shade. The first
// active one in the scene lights it.
#include "platform/core/field_traits.h"
#include "platform/core/world.h"

namespace leaprun {

class SceneLight final : public Component {
public:
    Color color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    Color ambient{0.38f, 0.42f, 0.5f};
    bool shadows = true;
    // Half-size of the box the shadow map covers around the view's centre; 0 fits it to what the
    // camera sees. Larger reaches further with coarser shadows.
    float shadowRadius = 0;

    template <class V>
    void visit(V& v) {
        v("color", color);
        v("intensity", intensity);
        v("ambient", ambient);
        v("shadows", shadows);
        v("shadowRadius", shadowRadius);
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace leaprun
