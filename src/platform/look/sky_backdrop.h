#pragma once
// What shows behind the play plane: a gradient from the horizon colour up to the zenith colour, and
// bands of scenery (hills, clouds, skylines) that scroll slower than the world for depth. The first
// active one in the scene is drawn; without one the main camera's background colour shows.
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/picture.h"

namespace leaprun {

struct BackdropLayer {
    Asset<Picture> picture;  // empty: a rolling hill silhouette in `color`
    Color color{0.3f, 0.45f, 0.4f};
    float parallax = 0.3f;   // 0 stays put, 1 moves with the play plane
    float bottom = 0.0f;     // lower edge, as a fraction of the screen's height
    float height = 0.35f;    // fraction of the screen's height
    float repeats = 1.0f;    // copies of the picture (or hill periods) across the screen

    template <class V>
    void visit(V& v) {
        v("picture", picture);
        v("color", color);
        v("parallax", parallax);
        v("bottom", bottom);
        v("height", height);
        v("repeats", repeats);
    }
};

class SkyBackdrop final : public Component {
public:
    Color zenith{0.35f, 0.6f, 0.95f};
    Color horizon{0.85f, 0.92f, 1.0f};
    std::vector<BackdropLayer> layers;  // far ones first

    template <class V>
    void visit(V& v) {
        v("zenith", zenith);
        v("horizon", horizon);
        v("layers", layers);
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace leaprun
