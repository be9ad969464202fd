#pragma once
// The level's titles for players who read English: "Level 12", or "Test All Features" in the test level.
// The menu writes its own titles in Chinese, so each of those has an English twin, written here at the
// level's start like the menu's (the cards not open yet included); each twin shows in its language only.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class EnglishLevelTitles final : public Behaviour {
public:
    std::vector<Ref<UiText>> txtLevels;  // designer-set: the English title texts

    template <class V>
    void visit(V& v) {
        v("txtLevels", txtLevels);
    }
    void onStart() override;
};

}  // namespace leaprun
