#include "pacing.h"

#include <limits>
#include <thread>

namespace core {

Clock::time_point SteadyClock::now() {
    return std::chrono::time_point_cast<duration>(std::chrono::steady_clock::now());
}

// A sleep can end a little early where the system's timer is coarse (under Wine, say):
// what is left is slept again, so that no frame comes before its time.
void SteadyClock::sleepuntil(time_point when) {
    while (now() < when) std::this_thread::sleep_until(when);
}

Clock::duration frameat(double refreshrate) {
    // A rate outside what displays have is a platform's guess, not the display's.
    if (!(refreshrate >= 20 && refreshrate <= 1000)) refreshrate = 60;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1 / refreshrate));
}

int Schedule::dueby(Clock::duration elapsed) const {
    // Past its end (or with none) the schedule holds nothing back.
    if (growing <= Clock::duration::zero() || elapsed >= growing)
        return std::numeric_limits<int>::max();
    if (elapsed < Clock::duration::zero()) return 0;
    // Cell k is due once k * growing <= elapsed * paintings; whole nanoseconds keep it exact.
    return static_cast<int>(elapsed.count() * paintings / growing.count()) + 1;
}

Clock::duration Schedule::dueat(int k) const {
    if (growing <= Clock::duration::zero() || paintings <= 0) return {};
    const auto total = growing.count();
    return Clock::duration((k * total + paintings - 1) / paintings);  // rounded up
}

}  // namespace core
