#pragma once

#include "shell/core/drawing.h"
#include "shell/core/syscolours.h"

namespace shell {

// The colour the system's scheme gives an index now (GetSysColor), as a pixel.
core::Rgb32 systemcolour(core::SystemColour index);

}  // namespace shell
