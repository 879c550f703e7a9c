#pragma once

#include <cstdint>

namespace core {

// The program's one random source: SplitMix64, a 64-bit counter scrambled into
// well-mixed bits, small and fast. Each draw keeps 24 bits, so 0 <= r < 1 exactly.
class Random {
  public:
    float next() {
        counter += 0x9E3779B97F4A7C15u;
        std::uint64_t z = counter;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) * 0x1.0p-24f;
    }

    void reseed(std::uint64_t seed) { counter = seed; }
    void reseedfromclock();  // from the current time, nanoseconds where the clock has them

    std::uint64_t state() const { return counter; }  // where the sequence stands now

  private:
    std::uint64_t counter = 0;
};

}  // namespace core
