#pragma once
// A button's action that erases every stored value of the game and reloads the current scene, so
// everything reads as on a fresh installation. The in-memory switches (sound, music) stay as they are.
#include "platform/core/component.h"

namespace leaprun {

class ResetData final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    static void messages(MessageTable<ResetData>& m);

    void Reset();
};

}  // namespace leaprun
