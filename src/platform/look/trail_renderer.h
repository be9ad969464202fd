#pragma once
// A ribbon left behind a moving object, as a model: while emitting, the object's position is added
// whenever it has moved `minVertexDistance` from the last point; points older than `time` seconds
// drop off the tail. Off, no new points are added and the trail runs out. Points age on game time, or
// on real time with `realTime`.
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/core/world.h"

namespace leaprun {

struct TrailPoint {
    Vec3 position;
    float age = 0;
};

class TrailRenderer final : public Component {
public:
    bool emitting = true;
    float time = 0.5f;               // seconds a point stays
    float minVertexDistance = 0.1f;
    float headWidth = 0.3f, tailWidth = 0;
    Color headColor = Color::white();
    Color tailColor = Color::clear();
    bool realTime = false;           // true: ages while the time scale is 0, at the wall clock's pace

    template <class V>
    void visit(V& v) {
        v("emitting", emitting);
        v("time", time);
        v("minVertexDistance", minVertexDistance);
        v("headWidth", headWidth);
        v("tailWidth", tailWidth);
        v("headColor", headColor);
        v("tailColor", tailColor);
        v("realTime", realTime);
    }

    void setEmitting(bool on) { emitting = on; }
    void clear() { points_.clear(); }
    // Newest first.
    const std::vector<TrailPoint>& points() const { return points_; }

    void simulate(float deltaTime);

    void onEnable() override;
    void onDisable() override;

private:
    std::vector<TrailPoint> points_;
};

}  // namespace leaprun
