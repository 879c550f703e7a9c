#pragma once

#include <QColor>

#include "shell/core/syscolours.h"

namespace shell {

QColor systemcolour(core::SystemColour index);

}  // namespace shell
