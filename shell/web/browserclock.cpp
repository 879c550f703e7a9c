#include "browserclock.h"

#include <emscripten.h>

#include <cmath>

namespace shell {

BrowserClock::time_point BrowserClock::now() {
    const double milliseconds = emscripten_get_now();
    return time_point(duration(static_cast<duration::rep>(milliseconds * 1e6)));
}

void BrowserClock::sleepuntil(time_point when) {
    const double milliseconds = std::chrono::duration<double, std::milli>(when - now()).count();
    // The browser's timers count whole milliseconds: rounding up never wakes a run early.
    emscripten_sleep(milliseconds > 0 ? static_cast<unsigned>(std::ceil(milliseconds)) : 0);
}

}  // namespace shell
