/*
 * Hands its object to the shared language manager at start, which must therefore exist by then;
 * otherwise an error is logged and nothing is translated.
 */
#include "localization/translate_object.h"

#include "localization/language_manager.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"

namespace leaprun {

LEAPRUN_COMPONENT(TranslateObject);

void TranslateObject::onStart() {
    LanguageManager* manager = LanguageManager::_instance.get();
    if (!manager) {
        Log::error(str("TranslateObject on ", gameObject()->name(), ": no language manager"));
        return;
    }
    manager->changeTextPart(gameObject());
}

}  // namespace leaprun
