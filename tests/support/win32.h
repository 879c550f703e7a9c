#pragma once

// What the Win32 window's tests share: its colours as pixels, and its message loop.

#include <windows.h>

#include "shell/core/drawing.h"

namespace testing_support {

// A Windows colour (0x00BBGGRR) as the pixel's red, green and blue (0xRRGGBB).
inline core::Rgb32 rgbof(COLORREF colour) {
    return static_cast<core::Rgb32>(GetRValue(colour)) << 16 |
           static_cast<core::Rgb32>(GetGValue(colour)) << 8 | GetBValue(colour);
}

// Handles every message waiting for this thread's windows, as its message loop would.
inline void pumpmessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace testing_support
