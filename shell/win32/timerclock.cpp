#include "timerclock.h"

namespace shell {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

TimerClock::TimerClock() {
    // High resolution since Windows 10 1803; before that, a timer of the system's tick.
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                   TIMER_ALL_ACCESS);
    if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

TimerClock::~TimerClock() {
    if (timer != nullptr) CloseHandle(timer);
}

core::Clock::time_point TimerClock::now() {
    return core::SteadyClock().now();
}

void TimerClock::sleepuntil(time_point when) {
    const duration left = when - now();
    if (left <= duration::zero()) return;
    if (timer == nullptr) {
        Sleep(static_cast<DWORD>((left.count() + 999999) / 1000000));
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -((left.count() + 99) / 100);  // relative, in units of 100 ns
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(timer, INFINITE);
}

}  // namespace shell
