#pragma once
// A beam drawn through world points (a laser is two), as a model for the renderer: shown while
// `visible` is on and the component is active.
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/core/world.h"

namespace leaprun {

class BeamRenderer final : public Component {
public:
    std::vector<Vec3> points;  // world positions
    float width = 0.1f;
    Color color = Color::white();
    Color endColor = Color::white();
    bool visible = true;
    bool additive = true;

    template <class V>
    void visit(V& v) {
        v("points", points);
        v("width", width);
        v("color", color);
        v("endColor", endColor);
        v("visible", visible);
        v("additive", additive);
    }

    // Sets point `index`, growing the list when it is the next one; other indices are ignored.
    void setPoint(size_t index, Vec3 position);
    bool isShown() const { return visible && isActiveAndEnabled() && points.size() >= 2; }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace leaprun
