/*
 * Finds the picture to draw: the first button on the same object that targets this image decides,
 * else its own.
 */
#include "platform/ui/ui_image.h"

#include "platform/ui/ui_button.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiImage);

Asset<Picture> UiImage::shownPicture() const {
    for (UiButton* b : gameObject()->getComponents<UiButton>())
        if (b->targetImage() == this) return b->statePicture(picture);
    return picture;
}

}  // namespace leaprun
