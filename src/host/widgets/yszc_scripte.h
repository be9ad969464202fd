#pragma once
// The privacy-policy button: kept only in China-market builds.
#include "platform/core/component.h"
#include "platform/core/field.h"

namespace leaprun {

class YszcScripte final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    static void messages(MessageTable<YszcScripte>& m);
    void onStart() override;
    void clickMore();
};

}  // namespace leaprun
