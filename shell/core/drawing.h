#pragma once

#include <cstddef>
#include <cstdint>

#include "cloud/colour.h"

namespace core {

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
// device pixels they touch, painted straight into the map's backing image; it keeps track
// of what was painted since the picture last reached the screen.
class Drawing {
  public:
    // Paint into this image from now on, at this many device pixels per twip.
    void attach(const PixelBuffer& image, double pixelspertwip);
    const PixelBuffer& image() const { return buffer; }

    // The whole image in one colour; a run starts here.
    void clear(Rgb32 colour);

    // Fills every device pixel the rectangle touches, edge and inside alike, so that
    // neighbouring cells leave no gap; a shared edge pixel goes to the cell painted later.
    void fill(float left, float top, float width, float height, cloud::Colour colour);

    // What was painted since the last present, forgotten as it is handed over.
    PixelRect takedirty();

    // The background in a new colour wherever no picture is (the desktop's colours have
    // changed): a picture, from the last clear on, stays as it was painted.
    void paintbackground(Rgb32 colour);

  private:
    void paint(int x0, int y0, int x1, int y1, Rgb32 rgb);
    void markdirty(int x0, int y0, int x1, int y1);

    PixelBuffer buffer;
    double scale = 0;  // device pixels per twip
    PixelRect dirty;
    // The picture covers [0, picturewidth) x [0, pictureheight) of the image: all of it
    // once a run has cleared it, less where the image has grown since.
    int picturewidth = 0, pictureheight = 0;
};

}  // namespace core
