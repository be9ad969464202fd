#pragma once
// One object's own text and picture for the language the scene is not written in, for what the table
// does not hold (a long sentence, a picture with words in it).
#include <string>

#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/ui/picture.h"

namespace leaprun {

class ItemTransalte final : public Behaviour {
public:
    std::string transstr;        // designer-set: the text in the other language (empty: keep the text)
    Asset<Picture> trancsprite;  // designer-set, optional: the picture in the other language

    template <class V>
    void visit(V& v) {
        v("transstr", transstr);
        v("trancsprite", trancsprite);
    }
    void onStart() override;
};

}  // namespace leaprun
