/*
 * Passes its object to the language manager on every activation, provided both a text widget and
 * the manager exist.
 */
#include "localization/translate_object_enable.h"

#include "localization/language_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

LEAPRUN_COMPONENT(TranslateObject_enable);

void TranslateObject_enable::onEnable() {
    auto* text = gameObject()->getComponent<UiText>();
    LanguageManager* manager = LanguageManager::_instance.get();
    if (!text || !manager) {
        // With both missing, only the missing text is reported, since the text is tested first.
        Log::error(str("TranslateObject_enable on ", gameObject()->name(), text ? ": no language manager" : ": no text"));
        return;
    }
    Log::info(text->text);
    manager->changeTextPart(gameObject());
}

}  // namespace leaprun
