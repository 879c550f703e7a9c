#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cloud/colour.h"

namespace shell {

// A pixel as both windows store it: 0xAARRGGBB in one 32-bit word, which is Qt's RGB32
// and a 32-bit Windows DIB (blue first in memory). The top byte is opaque for Qt and
// ignored by Windows.
using Rgb32 = std::uint32_t;

inline constexpr Rgb32 torgb32(cloud::Colour colour) {
    return 0xFF000000u | static_cast<Rgb32>(cloud::red(colour)) << 16 |
           static_cast<Rgb32>(cloud::green(colour)) << 8 | static_cast<Rgb32>(cloud::blue(colour));
}

// An image's pixels as the window that owns them lays them out: top row first, `stride`
// pixels from one row to the next.
struct PixelBuffer {
    Rgb32* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// Device pixels [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Every pixel of an image in one colour.
void paintall(const PixelBuffer& image, Rgb32 colour);

// Copies what two images share, from the top-left corner: a drawing area that changes its
// size keeps what was drawn.
void carryover(const PixelBuffer& from, const PixelBuffer& to);

// What the drawing area does with pixels, on any platform: rectangles in twips become the
// device pixels they touch, painted straight into the window's backing image; it keeps
// track of what was painted since the picture last reached the screen, and says when a
// display frame has passed so that the window shows it again. It knows no window: the
// window owns the image, attaches it here, and presents when told.
class Drawing {
  public:
    // Paint into this image from now on, at this many device pixels per twip.
    void attach(const PixelBuffer& image, double pixelspertwip);
    const PixelBuffer& image() const { return buffer; }
    double pixelspertwip() const { return scale; }

    // The whole image in one colour; a run starts here, and so does its frame clock.
    void clear(Rgb32 colour);

    // Fills every device pixel the rectangle touches, edge and inside alike, so that
    // neighbouring cells leave no gap; a shared edge pixel goes to the cell painted later.
    // True when a frame has passed since the last present: show the picture now.
    bool fill(float left, float top, float width, float height, cloud::Colour colour);

    // What was painted since the last present, forgotten as it is handed over; the next
    // frame is counted from now.
    PixelRect takedirty();

  private:
    void paint(int x0, int y0, int x1, int y1, Rgb32 rgb);
    void markdirty(int x0, int y0, int x1, int y1);
    bool framedue();

    PixelBuffer buffer;
    double scale = 0;  // device pixels per twip
    PixelRect dirty;
    unsigned fillssincecheck = 0;
    std::chrono::steady_clock::time_point lastpresent{};
};

// At most one present per display frame while a run paints.
inline constexpr auto frame = std::chrono::milliseconds(16);
// Fills between looks at the clock: reading it on every fill would cost more than the fill.
inline constexpr unsigned fillsperclockcheck = 512;

namespace drawingdetail {

inline int ceiling(double v) {
    const int whole = static_cast<int>(v);
    return whole < v ? whole + 1 : whole;
}

// Writes rgb to pixels [x0, x1) x [y0, y1) of an image, for a width of block to
// 2 * block pixels: each row takes two stores of `block` pixels, overlapping for the
// widths between, and rows repeat for a height of 2 to 4. No loop, whose end the branch
// predictor would miss as the sizes of cells alternate.
template <int block>
void paintcell(Rgb32* pixels, std::ptrdiff_t stride, int x0, int y0, int x1, int y1, Rgb32 rgb) {
    std::array<Rgb32, block> run;
    run.fill(rgb);
    const auto row = [&](int y) {
        Rgb32* line = pixels + y * stride;
        std::memcpy(line + x0, run.data(), sizeof run);
        std::memcpy(line + x1 - block, run.data(), sizeof run);
    };
    if (y1 - y0 >= 2 && y1 - y0 <= 4) {
        row(y0), row(y0 + 1), row(y1 - 2), row(y1 - 1);
    } else {
        for (int y = y0; y < y1; ++y) row(y);
    }
}

}  // namespace drawingdetail

// The per-cell path stays here, inline, so that a window's fill costs no call.
inline bool Drawing::fill(float left, float top, float width, float height, cloud::Colour colour) {
    using drawingdetail::ceiling;
    const int x0 = std::min(static_cast<int>(left * scale), buffer.width);
    const int y0 = std::min(static_cast<int>(top * scale), buffer.height);
    const int x1 = std::min(ceiling((static_cast<double>(left) + width) * scale), buffer.width);
    const int y1 = std::min(ceiling((static_cast<double>(top) + height) * scale), buffer.height);
    if (x0 >= x1 || y0 >= y1) return false;

    paint(x0, y0, x1, y1, torgb32(colour));
    markdirty(x0, y0, x1, y1);
    return ++fillssincecheck >= fillsperclockcheck && framedue();
}

inline void Drawing::paint(int x0, int y0, int x1, int y1, Rgb32 rgb) {
    using drawingdetail::paintcell;
    // The cells of maps up to 4K span 2 to 16 pixels across.
    Rgb32* const pixels = buffer.pixels;
    const std::ptrdiff_t stride = buffer.stride;
    const int width = x1 - x0;
    if (width >= 2 && width <= 4) return paintcell<2>(pixels, stride, x0, y0, x1, y1, rgb);
    if (width >= 4 && width <= 8) return paintcell<4>(pixels, stride, x0, y0, x1, y1, rgb);
    if (width >= 8 && width <= 16) return paintcell<8>(pixels, stride, x0, y0, x1, y1, rgb);
    for (int y = y0; y < y1; ++y) {
        Rgb32* line = pixels + y * stride;
        std::fill(line + x0, line + x1, rgb);
    }
}

inline void Drawing::markdirty(int x0, int y0, int x1, int y1) {
    if (dirty.empty()) {
        dirty = {x0, y0, x1, y1};
        return;
    }
    dirty.x0 = std::min(dirty.x0, x0);
    dirty.y0 = std::min(dirty.y0, y0);
    dirty.x1 = std::max(dirty.x1, x1);
    dirty.y1 = std::max(dirty.y1, y1);
}

}  // namespace shell
