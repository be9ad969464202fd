#pragma once
// The scene's look components that are live, each enrolled by itself while it is enabled, for whoever
// draws the world: mesh renderers and ground shadows filed by region, so that a frame visits what is
// near its view and not the whole level; beams; the scene lights and sky backdrops. (Particle emitters
// and trails are enrolled with the effect system, which runs them.)
// A component that moves leaves its region and is looked at on its own until it has been still for
// kRestFrames frames; a whole level at rest costs a frame nothing.
#include <cstdint>
#include <vector>

#include "platform/core/world.h"
#include "platform/look/region_grid.h"

namespace leaprun {

class BeamRenderer;
class GroundShadow;
class MeshRenderer;
class SceneLight;
class SkyBackdrop;

class Drawables final : public EngineSystem {
public:
    static constexpr uint64_t kRestFrames = 30;

    // What a component may cover when drawn: a mesh renderer its shape (any of the built-in ones), a
    // ground shadow its disc on whatever lies below within reach.
    static Bounds boundsOf(const MeshRenderer& renderer);
    static Bounds boundsOf(const GroundShadow& shadow);

    void add(MeshRenderer* renderer);
    void remove(MeshRenderer* renderer);
    void moved(MeshRenderer* renderer);
    void add(GroundShadow* shadow);
    void remove(GroundShadow* shadow);
    void moved(GroundShadow* shadow);
    void add(BeamRenderer* beam);
    void remove(BeamRenderer* beam);
    void add(SceneLight* light);
    void remove(SceneLight* light);
    void add(SkyBackdrop* backdrop);
    void remove(SkyBackdrop* backdrop);

    // f(renderer, bounds, order) once for each mesh renderer filed near `area` and each moving one,
    // which may reach further: the caller tests the bounds. Sorting by `order` gives the same order
    // whatever the filing.
    template <class F>
    void forEachMeshNear(const Bounds& area, F&& f) {
        meshes_.forEachNear(area, f);
    }
    template <class F>
    void forEachShadowNear(const Bounds& area, F&& f) {
        shadows_.forEachNear(area, f);
    }
    // Where the filed ones lie: a view clipped to it is the area worth looking at.
    const Bounds& meshExtent() const { return meshes_.extent(); }
    const Bounds& shadowExtent() const { return shadows_.extent(); }

    const std::vector<BeamRenderer*>& beams() const { return beams_; }
    // The first active and enabled one in scene order, or null.
    SceneLight* light() const;
    SkyBackdrop* backdrop() const;

    // The objects of the mesh renderers that moved since the last call, each once.
    void takeMovedMeshObjects(std::vector<GameObject*>& out);

    // Files again what has been still long enough.
    void onEndFrame(World& world) override;

private:
    template <class T>
    class Filed {
    public:
        static constexpr uint32_t kNone = UINT32_MAX;

        uint32_t add(T* item, uint64_t frame);
        void remove(uint32_t slot);
        void moved(uint32_t slot, uint64_t frame);
        void settle(uint64_t frame);
        // Marks a slot once until taken; true when it was not marked yet.
        bool mark(uint32_t slot);
        T* takeMarked(uint32_t slot);

        template <class F>
        void forEachNear(const Bounds& area, F& f) {
            ++visit_;
            grid_.forEachNear(area, [&](uint32_t slot) {
                Entry& e = entries_[slot];
                if (e.seen == visit_) return;
                e.seen = visit_;
                f(*e.item, e.bounds, slot);
            });
            for (uint32_t slot : moving_) {
                Entry& e = entries_[slot];
                e.bounds = Drawables::boundsOf(*e.item);
                if (e.bounds.isFinite()) f(*e.item, e.bounds, slot);
            }
        }
        const Bounds& extent() const { return grid_.extent(); }

    private:
        struct Entry {
            T* item = nullptr;
            Bounds bounds;  // as filed
            uint64_t lastMoved = 0;
            size_t movingIndex = SIZE_MAX;
            uint32_t seen = 0;
            bool filed = false;
            bool marked = false;
        };
        void startMoving(Entry& e, uint32_t slot);

        std::vector<Entry> entries_;
        std::vector<uint32_t> free_;
        std::vector<uint32_t> moving_;
        RegionGrid grid_;
        uint32_t visit_ = 0;
    };

    Filed<MeshRenderer> meshes_;
    Filed<GroundShadow> shadows_;
    std::vector<uint32_t> movedMeshes_;  // slots marked since the last take
    std::vector<BeamRenderer*> beams_;
    std::vector<SceneLight*> lights_;
    std::vector<SkyBackdrop*> backdrops_;
    uint64_t frame_ = 0;
};

}  // namespace leaprun
