#pragma once

#include <chrono>

namespace core {

// The monotonic clock a run is paced by. Each window gives the core its platform's, and
// tests drive one of their own.
class Clock {
  public:
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<std::chrono::steady_clock, duration>;

    virtual ~Clock() = default;
    virtual time_point now() = 0;
    // Blocks the thread until then. It takes no event or message: input that arrives
    // meanwhile waits in the queue.
    virtual void sleepuntil(time_point when) = 0;
};

// std::chrono::steady_clock, sleeping with std::this_thread.
class SteadyClock : public Clock {
  public:
    time_point now() override;
    void sleepuntil(time_point when) override;
};

// How long a run takes to grow on the screen: long enough for the eye to follow the
// subdivision from quarter to quarter, short enough that a click still feels answered.
inline constexpr Clock::duration growth = std::chrono::milliseconds(500);

// A display frame at a refresh rate in hertz; 60 Hz where the platform tells none.
Clock::duration frameat(double refreshrate);

// The schedule of a run of `paintings` cells that grows over `growing`: cell k (counted
// from 0) is painted no earlier than k / paintings of the way through. With no growth
// time every cell is due at once.
struct Schedule {
    Clock::duration growing{};
    int paintings = 0;

    // The cells due `elapsed` after the start, as a count from the first; past the end,
    // every cell there may be.
    int dueby(Clock::duration elapsed) const;
    // When cell k is due, after the start.
    Clock::duration dueat(int k) const;
};

}  // namespace core
