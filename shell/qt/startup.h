#pragma once

#include <functional>

#include "form1.h"

namespace shell {

// The program from start to end: opens the display, builds the window, lets `watch` see
// it before it shows (the test probe listens in there), and runs the event loop until the
// window closes or another program destroys it; the exit status. Where the display cannot
// be opened, or its scale cannot be drawn at, it says so in one line and returns 1.
int run(int argc, char* argv[], const std::function<void(Form1&)>& watch = {});

}  // namespace shell
