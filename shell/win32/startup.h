#pragma once

#include <windows.h>

#include <functional>

#include "form1.h"

namespace shell {

// The program from start to end: builds the window, lets `watch` see it before it shows
// (the test probe listens in there), and delivers messages until the window has closed;
// the exit status.
int run(HINSTANCE instance, int show, const std::function<void(Form1&)>& watch = {});

}  // namespace shell
