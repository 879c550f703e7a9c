#pragma once

#include "shell/core/pacing.h"

namespace shell {

// The page's monotonic clock (performance.now). A sleep gives the browser its turn
// (Asyncify unwinds the run to the event loop and rewinds it when the timer fires), so
// the picture painted so far reaches the screen while the run goes on. The page's own
// queue holds clicks and resizes meanwhile: none of them reaches the core mid-run.
class BrowserClock : public core::Clock {
  public:
    time_point now() override;
    void sleepuntil(time_point when) override;
};

}  // namespace shell
