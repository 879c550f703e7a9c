#pragma once

#include <QColor>

#include "shell/syscolours.h"

namespace shell {

QColor systemcolour(SystemColour index);

}  // namespace shell
