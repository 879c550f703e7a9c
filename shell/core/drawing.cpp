#include "drawing.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace core {

namespace {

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

}  // namespace

inline void Drawing::paint(int x0, int y0, int x1, int y1, Rgb32 rgb) {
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
    if (dirty.x0 >= dirty.x1) {  // nothing yet: no rectangle painted is empty
        dirty = {x0, y0, x1, y1};
        return;
    }
    dirty.x0 = std::min(dirty.x0, x0);
    dirty.y0 = std::min(dirty.y0, y0);
    dirty.x1 = std::max(dirty.x1, x1);
    dirty.y1 = std::max(dirty.y1, y1);
}

// The per-cell path: a run comes here 66,051 times.
void Drawing::fill(float left, float top, float width, float height, cloud::Colour colour) {
    const int x0 = std::min(static_cast<int>(left * scale), buffer.width);
    const int y0 = std::min(static_cast<int>(top * scale), buffer.height);
    const int x1 = std::min(ceiling((static_cast<double>(left) + width) * scale), buffer.width);
    const int y1 = std::min(ceiling((static_cast<double>(top) + height) * scale), buffer.height);
    if (x0 >= x1 || y0 >= y1) return;

    paint(x0, y0, x1, y1, torgb32(colour));
    markdirty(x0, y0, x1, y1);
}

void carryover(const PixelBuffer& from, const PixelBuffer& to) {
    if (from.pixels == nullptr || to.pixels == nullptr) return;
    const int width = std::min(from.width, to.width);
    const int height = std::min(from.height, to.height);
    for (int y = 0; y < height; ++y)
        std::copy_n(from.pixels + y * from.stride, width, to.pixels + y * to.stride);
}

void paintall(const PixelBuffer& image, Rgb32 colour) {
    for (int y = 0; y < image.height; ++y)
        std::fill_n(image.pixels + y * image.stride, image.width, colour);
}

void Drawing::attach(const PixelBuffer& image, double pixelspertwip) {
    buffer = image;
    picturewidth = std::min(picturewidth, image.width);
    pictureheight = std::min(pictureheight, image.height);
    scale = pixelspertwip;
    dirty = {};
}

void Drawing::clear(Rgb32 colour) {
    paintall(buffer, colour);
    picturewidth = buffer.width, pictureheight = buffer.height;
    markdirty(0, 0, buffer.width, buffer.height);
}

void Drawing::paintbackground(Rgb32 colour) {
    paint(picturewidth, 0, buffer.width, pictureheight, colour);   // right of the picture
    paint(0, pictureheight, buffer.width, buffer.height, colour);  // below it
    markdirty(0, 0, buffer.width, buffer.height);
}

PixelRect Drawing::takedirty() {
    const PixelRect painted = dirty;
    dirty = {};
    return painted;
}

}  // namespace core
