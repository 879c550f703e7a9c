#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cloud/colour.h"

namespace core {

// A pixel in one 32-bit word, its top byte opaque (or ignored).
using Rgb32 = std::uint32_t;

// How a view stores a pixel in its 32-bit word.
enum class PixelFormat {
    xrgb,  // 0xAARRGGBB: Qt's RGB32 and a 32-bit Windows DIB (blue first in memory)
    xbgr,  // 0xAABBGGRR: R, G, B, A bytes on a little-endian machine, a canvas's ImageData
};

// A colour of the cloud as an xrgb pixel: the windows' colours and the tests' are given so.
inline constexpr Rgb32 torgb32(cloud::Colour colour) {
    return 0xFF000000u | static_cast<Rgb32>(cloud::red(colour)) << 16 |
           static_cast<Rgb32>(cloud::green(colour)) << 8 | static_cast<Rgb32>(cloud::blue(colour));
}

// A colour of the cloud (red in the lowest byte) as an opaque pixel of `format`.
inline constexpr Rgb32 pixelof(cloud::Colour colour, PixelFormat format) {
    return format == PixelFormat::xbgr ? 0xFF000000u | colour : torgb32(colour);
}

// A colour given as 0xAARRGGBB, as the desktop's colours come, as a pixel of `format`.
inline constexpr Rgb32 fromxrgb(Rgb32 colour, PixelFormat format) {
    if (format == PixelFormat::xrgb) return colour;
    return (colour & 0xFF00FF00u) | (colour & 0xFFu) << 16 | (colour >> 16 & 0xFFu);
}

// An image's pixels as the window that owns them lays them out: top row first, `stride`
// pixels from one row to the next, each pixel in `format`.
struct PixelBuffer {
    Rgb32* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::xrgb;
};

// Device pixels [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// What a present shows: device pixels as rectangles, top to bottom, each band of rows one
// rectangle and no two overlapping (the shape a window's region takes as it is).
struct PixelRegion {
    std::vector<PixelRect> rects;
    bool empty() const { return rects.empty(); }
    PixelRect bounds() const;
};

}  // namespace core
