#pragma once
// A line or block of text in the widget's rectangle, with an optional outline round every glyph (white
// text with a dark outline reads on the sky and on the grass alike). Labels do not take presses by
// default, so the text of a button leaves the press to the button.
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/ref_field.h"
#include "platform/core/world.h"
#include "platform/ui/font_asset.h"

namespace leaprun {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class UiText final : public Component {
public:
    std::string text;
    Asset<FontAsset> font;  // empty: the default face
    Color color = Color::black();
    float fontSize = 24;     // canvas units from one baseline to the next
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;        // break lines that would leave the rectangle
    bool raycastTarget = false;
    Color outlineColor = Color::black();
    float outlineWidth = 0;  // canvas units; 0 for no outline

    template <class V>
    void visit(V& v) {
        v("text", text);
        v("font", font);
        v("color", color);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("raycastTarget", raycastTarget);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
    }

    // The face to draw with: the font set, or the default one.
    Asset<FontAsset> shownFont() const { return font ? font : FontAsset::defaultFont(); }
};

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::TextAlignment, {"UpperLeft", leaprun::TextAlignment::UpperLeft},
                   {"UpperCenter", leaprun::TextAlignment::UpperCenter}, {"UpperRight", leaprun::TextAlignment::UpperRight},
                   {"MiddleLeft", leaprun::TextAlignment::MiddleLeft}, {"MiddleCenter", leaprun::TextAlignment::MiddleCenter},
                   {"MiddleRight", leaprun::TextAlignment::MiddleRight}, {"LowerLeft", leaprun::TextAlignment::LowerLeft},
                   {"LowerCenter", leaprun::TextAlignment::LowerCenter}, {"LowerRight", leaprun::TextAlignment::LowerRight});
