#include "localization/item_transalte.h"

#include "localization/language_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_raw_image.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

LEAPRUN_COMPONENT(ItemTransalte);

void ItemTransalte::onStart() {
    LanguageManager* manager = LanguageManager::_instance.get();
    if (!manager) {
        Log::error(str("ItemTransalte on ", gameObject()->name(), ": no language manager"));
        return;
    }
    const bool shownInChinese = LanguageManager::getLanguageType() == LanguageManager::kChinese;
    if (shownInChinese == manager->isChinese) return;  // shown in the language it is written in
    // A label without a text of its own for the other language keeps the one it has: the kit's labels
    // all carry this component, and an empty one would blank every label the table translates.
    if (auto* text = gameObject()->getComponent<UiText>(); text && !transstr.empty()) {
        if (manager->font && manager->font != text->font) text->font = manager->font;
        text->text = transstr;
    }
    if (auto* image = gameObject()->getComponent<UiImage>(); image && trancsprite) image->picture = trancsprite;
    if (auto* raw = gameObject()->getComponent<UiRawImage>(); raw && trancsprite) raw->texture = trancsprite;
}

}  // namespace leaprun
