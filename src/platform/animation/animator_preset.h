#pragma once
// Holds the parameters of the animator on its object at values written in content, every frame from
// `delay` seconds after its first frame on. It poses a model that no behaviour drives (a pose sheet, a
// decoration) through the same transitions its usual driver would take, so a state reached this way
// is reached the way the game reaches it.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"

namespace leaprun {

struct PresetFloat {
    std::string name;
    float value = 0;

    template <class V>
    void visit(V& v) {
        v("name", name);
        v("value", value);
    }
};

class AnimatorPreset final : public Component {
public:
    std::vector<std::string> bools;  ///< bool parameters held true (the others keep their defaults)
    std::vector<PresetFloat> floats;
    float delay = 0;  ///< s of scaled time; a negative or non-finite delay is refused and taken as 0

    float elapsed = 0;  // since the first frame

    template <class V>
    void visit(V& v) {
        v("bools", bools);
        v("floats", floats);
        v("delay", delay);
        v.runtime("elapsed", elapsed);
    }

    void onStart() override;
    void onUpdate() override;

private:
    Ref<Animator> animator_;
};

}  // namespace leaprun
