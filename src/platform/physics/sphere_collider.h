#pragma once
#include "platform/physics/collider.h"

namespace leaprun {

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  ///< scaled by the object's largest scale axis; must be positive

    template <class V>
    void visit(V& v) {
        visitCollider(v);
        v("radius", radius);
    }
    ShapeDesc shapeDesc() const override { return ShapeDesc::sphere(radius, center); }
};

}  // namespace leaprun
