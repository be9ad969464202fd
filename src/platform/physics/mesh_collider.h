#pragma once
// Triangles as a collider (level geometry that is not made of boxes). The mesh is set by code; both
// faces of each triangle collide.
#include <memory>

#include "platform/physics/collider.h"

namespace leaprun {

class MeshCollider final : public Collider {
public:
    template <class V>
    void visit(V& v) {
        v("isTrigger", isTrigger);
    }
    void setMesh(std::shared_ptr<const TriangleMesh> mesh) {
        mesh_ = std::move(mesh);
        refresh();
    }
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    ShapeDesc shapeDesc() const override { return ShapeDesc::triangles(mesh_); }

protected:
    bool join(PhysicsSystem& system) override { return mesh_ && Collider::join(system); }

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace leaprun
