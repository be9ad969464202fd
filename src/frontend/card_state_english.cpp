/*
 * Mirrors another label's state in English on late update, matching its exact text and copying its
 * colour; any other text leaves this label empty.
 */
#include "frontend/card_state_english.h"

#include <string>

#include "platform/core/component_type.h"

namespace leaprun {

LEAPRUN_COMPONENT(CardStateEnglish);

void CardStateEnglish::onLateUpdate() {
    const UiText* source = state.get();
    auto* text = gameObject()->getComponent<UiText>();
    if (!source || !text) return;
    const std::string english = source->text == "已经选择" ? "Selected" : source->text == "选择" ? "Select" : "";
    if (text->text != english) text->text = english;
    text->color = source->color;
}

}  // namespace leaprun
