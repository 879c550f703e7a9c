#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The part of the rectangle inside an image of width x height pixels.
    PixelRect within(int width, int height) const {
        return {x0 < 0 ? 0 : x0, y0 < 0 ? 0 : y0, x1 > width ? width : x1,
                y1 > height ? height : y1};
    }
};

// What a present shows: device pixels as rectangles, top to bottom, each band of rows one
// rectangle and no two overlapping (the shape a window's region takes as it is).
struct PixelRegion {
    std::vector<PixelRect> rects;
    bool empty() const { return rects.empty(); }
    PixelRect bounds() const;
};

// The pixels [from, to) along one side that a span of twips touches, its partly covered
// pixels included, cut off at `limit`.
struct PixelSpan {
    int from = 0, to = 0;
    bool empty() const { return from >= to; }
};
PixelSpan pixelspan(float start, float length, double pixelspertwip, int limit);

// Every pixel of an image in one colour.
void paintall(const PixelBuffer& image, Rgb32 colour);

// Copies what two images share, from the top-left corner: a drawing area that changes its
// size keeps what was drawn.
void carryover(const PixelBuffer& from, const PixelBuffer& to);

// `count` pixels of one colour from `line` on.
void fillrun(Rgb32* line, int count, Rgb32 rgb);

// Pixels [x0, x1) of rows [y0, y1) in one colour: the first row filled, the others copied.
[[gnu::noinline]] void paintrows(Rgb32* pixels, std::ptrdiff_t stride, int x0, int y0, int x1,
                                 int y1, Rgb32 rgb);

// Writes rgb to `width` x `height` pixels from `topleft` on, for a width of block to
// 2 * block pixels: each row takes two stores of `block` pixels, overlapping for the
// widths between, and rows repeat for a height of 2 to 4. No loop, whose end the branch
// predictor would miss as the sizes of cells alternate. Out of line, and called last with
// its arguments in registers, so that the per-cell path jumps to it and keeps no
// registers of its own.
template <int block>
[[gnu::noinline]] void paintcell(Rgb32* topleft, std::ptrdiff_t stride, int width, int height,
                                 Rgb32 rgb) {
    std::array<Rgb32, block> run;
    run.fill(rgb);
    const auto row = [&](int y) {
        Rgb32* line = topleft + y * stride;
        std::memcpy(line, run.data(), sizeof run);
        std::memcpy(line + width - block, run.data(), sizeof run);
    };
    if (height >= 2 && height <= 4) {
        row(0), row(1), row(height - 2), row(height - 1);
    } else {
        for (int y = 0; y < height; ++y) row(y);
    }
}

// Pixels [x0, x1) x [y0, y1) of an image in one colour, by the painter for their width.
// Inlined into the per-cell path, so that the choice ends in a jump to the painter.
[[gnu::always_inline]] inline void paint(const PixelBuffer& image, int x0, int y0, int x1, int y1,
                                         Rgb32 rgb) {
    // The cells of maps up to 8K span 2 to 32 pixels across.
    Rgb32* const topleft = image.pixels + y0 * image.stride + x0;
    const std::ptrdiff_t stride = image.stride;
    const int width = x1 - x0, height = y1 - y0;
    if (width >= 2 && width <= 4) return paintcell<2>(topleft, stride, width, height, rgb);
    if (width >= 4 && width <= 8) return paintcell<4>(topleft, stride, width, height, rgb);
    if (width >= 8 && width <= 16) return paintcell<8>(topleft, stride, width, height, rgb);
    if (width >= 16 && width <= 32) return paintcell<16>(topleft, stride, width, height, rgb);
    paintrows(image.pixels, stride, x0, y0, x1, y1, rgb);
}

}  // namespace core
