#include "syscolours.h"

#include <windows.h>

namespace shell {

core::Rgb32 systemcolour(core::SystemColour index) {
    const COLORREF colour = GetSysColor(static_cast<int>(index));  // 0x00BBGGRR
    return 0xFF000000u | static_cast<core::Rgb32>(GetRValue(colour)) << 16 |
           static_cast<core::Rgb32>(GetGValue(colour)) << 8 |
           static_cast<core::Rgb32>(GetBValue(colour));
}

}  // namespace shell
