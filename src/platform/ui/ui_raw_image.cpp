/*
 * Adds no behaviour: UiRawImage is plain data, visited in its header.
 */
#include "platform/ui/ui_raw_image.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiRawImage);

}  // namespace leaprun
