#pragma once

namespace shell {

// Tells Qt's accessibility what the program's window and drawing area are: the window a
// window, and the drawing area a picture whose one action paints a new picture as a click
// does. Call it before the first window is made; calling it again changes nothing.
void installaccessibility();

}  // namespace shell
