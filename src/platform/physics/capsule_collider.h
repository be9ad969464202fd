#pragma once
#include "platform/physics/collider.h"

namespace leaprun {

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  ///< total, caps included; below 2 * radius it is a sphere
    int direction = 1;    ///< local axis: 0 x, 1 y, 2 z

    template <class V>
    void visit(V& v) {
        visitCollider(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }
    ShapeDesc shapeDesc() const override { return ShapeDesc::capsule(radius, height, center, direction); }
};

}  // namespace leaprun
