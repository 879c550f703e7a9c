#pragma once

#include "shell/drawing.h"
#include "shell/syscolours.h"

namespace shell {

// The colour the system's scheme gives an index now (GetSysColor), as a pixel.
Rgb32 systemcolour(SystemColour index);

}  // namespace shell
