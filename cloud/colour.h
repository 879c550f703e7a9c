#pragma once

#include <cstdint>

namespace cloud {

// A 24-bit RGB colour: red in the lowest byte, green in the second, blue in the third.
using Colour = std::uint32_t;

constexpr Colour pack(int red, int green, int blue) {
    return static_cast<Colour>(red) + 256u * static_cast<Colour>(green) +
           65536u * static_cast<Colour>(blue);
}

constexpr int red(Colour c) {
    return static_cast<int>(c & 0x0000FFu);
}
constexpr int green(Colour c) {
    return static_cast<int>((c & 0x00FF00u) / 256u);
}
constexpr int blue(Colour c) {
    return static_cast<int>((c & 0xFF0000u) / 65536u);
}

// Rounds to the nearest whole number, halves to the even neighbour, for 0 <= v < 2^51.
// Adding 2^52 pushes the fraction out of the mantissa, so the FPU's own
// round-to-nearest-even does the work: exact, and much cheaper than std::nearbyint's
// libm call on the hot path of painting a cell. Needs strict IEEE arithmetic (no
// -ffast-math), which the build asks for.
inline int roundhalfeven(double v) {
    constexpr double shift = 4503599627370496.0;  // 2^52
    return static_cast<int>((v + shift) - shift);
}

}  // namespace cloud
