#pragma once
// Every picture on one sheet, at its painted size, over the sky the game's screens sit on, with its
// widget rectangle outlined: for reviewing the kit at a glance.
#include <vector>

#include "ui_kit.h"

namespace leaprun::paint {

Raster contactSheet(const std::vector<PaintedPicture>& pictures, int width = 2400);

}  // namespace leaprun::paint
