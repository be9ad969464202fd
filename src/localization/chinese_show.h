#pragma once
// An object that exists in one language only: shown in Chinese builds and hidden elsewhere, or the
// other way round.
#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace leaprun {

enum class showType { chinese_show = 0, english_show = 1 };

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::showType, {"chinese_show", leaprun::showType::chinese_show},
                   {"english_show", leaprun::showType::english_show});

namespace leaprun {

class Chinese_show final : public Behaviour {
public:
    showType chinaShow = showType::chinese_show;  // designer-set: the language the object exists in

    template <class V>
    void visit(V& v) {
        v("chinaShow", chinaShow);
    }
    void onStart() override { follow(); }
    void onEnable() override { follow(); }

private:
    void follow();
};

}  // namespace leaprun
