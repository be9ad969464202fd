#include "platform/look/beam_renderer.h"

namespace leaprun {

LEAPRUN_COMPONENT(BeamRenderer);

void BeamRenderer::setPoint(size_t index, Vec3 position) {
    if (index < points.size()) points[index] = position;
    else if (index == points.size()) points.push_back(position);
}

}  // namespace leaprun
