#pragma once
// Numbers the level buttons under it by their order: the n-th child is named "n", which is the level
// its button opens. Adding a button is adding a child; nothing is typed twice.
#include "platform/core/component.h"

namespace leaprun {

class LevelManagerUI final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}

    void onCreate() override;
};

}  // namespace leaprun
