#pragma once

#include <windows.h>

namespace shell {

// WM_GETOBJECT of the drawing area window map: for its client area, a small IAccessible
// that says what map is (a picture, with a name and a description) and offers a default
// action that paints a new picture as a click does; Windows' standard object answers the
// rest. Other objects are left to DefWindowProc.
LRESULT accessibleobject(HWND map, WPARAM wparam, LPARAM lparam);

}  // namespace shell
