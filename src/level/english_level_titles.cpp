/*
 * Builds the title once at start from levelPlaying and writes the same string to every text that
 * is set; a later change of levelPlaying is not picked up.
 */
#include "level/english_level_titles.h"

#include <string>

#include "level/global_value.h"
#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(EnglishLevelTitles);

void EnglishLevelTitles::onStart() {
    const std::string title = GlobalValue::levelPlaying == -1 ? std::string("Test All Features")
                                                              : "Level " + std::to_string(GlobalValue::levelPlaying);
    for (const Ref<UiText>& text : txtLevels)
        if (UiText* widget = text.get()) widget->text = title;
}

}  // namespace leaprun
