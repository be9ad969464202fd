#include "platform/ui/ui_text.h"

namespace leaprun {

LEAPRUN_COMPONENT(UiText);

}  // namespace leaprun
