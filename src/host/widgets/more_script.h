#pragma once
// The more-games button: kept only in China-market builds that offer more games and are not
// application builds.
#include "platform/core/component.h"
#include "platform/core/field.h"

namespace leaprun {

class MoreScript final : public Behaviour {
public:
    template <class V>
    void visit(V&) {}
    static void messages(MessageTable<MoreScript>& m);
    void onStart() override;
    void clickMore();
};

}  // namespace leaprun
