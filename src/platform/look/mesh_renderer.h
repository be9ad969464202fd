#pragma once
// The look of a level object: one of the built-in shapes in a surface colour, optionally textured.
// Game code changes the colour (a jump zone lights up while the player is inside).
#include <cstdint>

#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/picture.h"

namespace leaprun {

// Unit shapes centred on the object: a cube, a wedge (its slope rising towards +x), a sphere of
// diameter 1, a capsule and a cylinder of diameter 1 and height 2, a quad facing the camera.
enum class MeshKind { Box, Wedge, Sphere, Capsule, Cylinder, Quad };

class Drawables;

class MeshRenderer final : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Color color = Color::white();
    Asset<Picture> texture;
    bool castShadows = true;
    bool receiveShadows = true;
    bool unlit = false;

    template <class V>
    void visit(V& v) {
        v("mesh", mesh);
        v("color", color);
        v("texture", texture);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
        v("unlit", unlit);
    }

    void setColor(Color c) { color = c; }

    void onEnable() override;
    void onDisable() override;
    void onObjectChanged() override;

private:
    friend class Drawables;
    Drawables* drawables_ = nullptr;  // enrolled with, at this slot: a move is told without a look-up
    uint32_t drawSlot_ = UINT32_MAX;
};

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::MeshKind, {"Box", leaprun::MeshKind::Box}, {"Wedge", leaprun::MeshKind::Wedge},
                   {"Sphere", leaprun::MeshKind::Sphere}, {"Capsule", leaprun::MeshKind::Capsule},
                   {"Cylinder", leaprun::MeshKind::Cylinder}, {"Quad", leaprun::MeshKind::Quad});
