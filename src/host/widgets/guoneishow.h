#pragma once
// An object of the Chinese screens only; the first one in a run also shows its loading panel.
#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class guoneishow final : public Behaviour {
public:
    Ref<GameObject> loading;          // designer-set, optional: a loading panel to show once a run
    static inline bool hasshow = false;  // the loading panel has been shown in this run

    template <class V>
    void visit(V& v) {
        v("loading", loading);
    }
    void onStart() override;
};

}  // namespace leaprun
