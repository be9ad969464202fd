#pragma once
#include "platform/physics/collider.h"

namespace leaprun {

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};  ///< edge lengths in local space; each must be positive

    template <class V>
    void visit(V& v) {
        visitCollider(v);
        v("size", size);
    }
    ShapeDesc shapeDesc() const override { return ShapeDesc::box(size, center); }
};

}  // namespace leaprun
