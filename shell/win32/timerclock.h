#pragma once

#include <windows.h>

#include "shell/core/pacing.h"

namespace shell {

// The monotonic clock, sleeping on a high-resolution waitable timer: Sleep() keeps to the
// system's 15.6 ms tick, as long as a whole display frame. A wait takes no message, so
// input waits in the queue.
class TimerClock : public core::Clock {
  public:
    TimerClock();
    ~TimerClock() override;
    TimerClock(const TimerClock&) = delete;
    TimerClock& operator=(const TimerClock&) = delete;

    time_point now() override;
    void sleepuntil(time_point when) override;

  private:
    HANDLE timer = nullptr;
};

}  // namespace shell
