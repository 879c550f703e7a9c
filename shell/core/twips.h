#pragma once

namespace core {

// Positions and sizes are in twips, 1/1440 inch. A window measures in pixels of some
// number of dots per inch: 96 for Qt's device-independent pixels (15 twips each), the
// monitor's own for a Windows window that follows its monitor's scaling.
inline constexpr int twipsperinch = 1440;
inline constexpr int standarddpi = 96;
inline constexpr int twipsperpixel = twipsperinch / standarddpi;

inline constexpr float totwips(int pixels, int dpi = standarddpi) {
    // A whole number of twips to the pixel at the usual resolutions (15 at 96 dpi): then
    // one multiplication, which a run makes twice a cell.
    if (twipsperinch % dpi == 0) return static_cast<float>(pixels * (twipsperinch / dpi));
    return static_cast<float>(static_cast<double>(pixels) * twipsperinch / dpi);
}

// The nearest whole pixel for a length in twips; never below 0.
inline constexpr int topixels(float twips, int dpi = standarddpi) {
    const double pixels = static_cast<double>(twips) * dpi / twipsperinch;
    return pixels <= 0 ? 0 : static_cast<int>(pixels + 0.5);
}

// Device pixels per twip at a resolution.
inline constexpr double pixelspertwip(double dpi) {
    return dpi / twipsperinch;
}

}  // namespace core
