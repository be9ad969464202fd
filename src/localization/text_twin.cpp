/*
 * One string comparison per late update decides which of two text widgets is enabled.
 */
#include "localization/text_twin.h"

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(TextTwin);

void TextTwin::follow() {
    UiText* from = source.get();
    auto* own = gameObject()->getComponent<UiText>();
    if (!from || !own) return;
    const bool standIn = from->text == written;
    // Written only on a change, so a settled pair gets no setEnabled calls.
    if (from->enabled() == standIn) from->setEnabled(!standIn);
    if (own->enabled() != standIn) own->setEnabled(standIn);
}

void TextTwin::onDisable() {
    if (UiText* from = source.get(); from && !from->enabled()) from->setEnabled(true);
}

}  // namespace leaprun
