#pragma once
// Stands in for one word that a behaviour writes into a text in every build, whatever the language (the
// shop's "FREE"): while the source says `written`, the source's text is switched off and this object's
// own text, the word in the other language, shows in its place. Paired with Chinese_show so that it acts
// only in the language it is written in.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref_field.h"
#include "platform/ui/ui_text.h"

namespace leaprun {

class TextTwin final : public Behaviour {
public:
    Ref<UiText> source;   // designer-set: the text the behaviour writes
    std::string written;  // designer-set: the word of the source this object stands in for

    template <class V>
    void visit(V& v) {
        v("source", source);
        v("written", written);
    }
    // After every update, so the word the source got this frame is the one looked at.
    void onLateUpdate() override { follow(); }
    // Gone with its panel or language: the source shows for itself again.
    void onDisable() override;

private:
    void follow();
};

}  // namespace leaprun
