#include "platform/audio/audio_backend.h"

#include <algorithm>

namespace leaprun {

float clampVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN lands here too
    return std::min(volume, 1.0f);
}

}  // namespace leaprun
