#pragma once

namespace core {

// The system colours the program uses, by their classic indices: each window takes them
// from its platform's colour scheme.
enum class SystemColour {
    windowbackground = 5,  // the drawing area's background
    windowtext = 8,        // the drawing area's foreground
    buttonface = 15,       // the 3-D face colour of the main window
};

}  // namespace core
