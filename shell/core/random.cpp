#include "random.h"

#include <chrono>

namespace core {

void Random::reseedfromclock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    reseed(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace core
