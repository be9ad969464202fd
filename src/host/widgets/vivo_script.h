#pragma once
// The daily entry into vivo's game centre: its button shows until the entry has been made on today's
// day of the month, which is stored.
#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/core/ref_field.h"

namespace leaprun {

class VivoScript final : public Behaviour {
public:
    static constexpr const char* kDayKey = "vivo_gamecenter_day";

    Ref<GameObject> gamecenterLayer;  // designer-set: the panel that offers the entry
    Ref<GameObject> btn1;             // designer-set: opens that panel; shown until today's entry
    Ref<GameObject> btn2;             // designer-set: another object of the offer, hidden after an entry

    template <class V>
    void visit(V& v) {
        v("gamecenterLayer", gamecenterLayer);
        v("btn1", btn1);
        v("btn2", btn2);
    }
    static void messages(MessageTable<VivoScript>& m);

    void onStart() override;
    void clickbtn();
    void open();

private:
    void entered();
    bool needs(const Ref<GameObject>& ref, const char* field) const;
};

}  // namespace leaprun
