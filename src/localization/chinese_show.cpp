/*
 * Sets the object's active state from the display language, so an object activated in the wrong
 * language is hidden again as it is enabled.
 */
#include "localization/chinese_show.h"

#include "localization/language_manager.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(Chinese_show);

void Chinese_show::follow() {
    const bool chinese = LanguageManager::getLanguageType() == LanguageManager::kChinese;
    gameObject()->setActive(chinaShow == showType::chinese_show ? chinese : !chinese);
}

}  // namespace leaprun
