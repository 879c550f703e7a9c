#pragma once

namespace shell {

// Positions and sizes are in twips, 1/1440 inch: 15 to the device-independent pixel.
inline constexpr int twipsperpixel = 15;

inline constexpr float totwips(int pixels) {
    return static_cast<float>(pixels * twipsperpixel);
}

// Whole pixels for a length in twips (lengths here are multiples of 15 twips).
inline constexpr int topixels(float twips) {
    return static_cast<int>(twips) / twipsperpixel;
}

}  // namespace shell
