#include "pixels.h"

#include <algorithm>

namespace core {

namespace {

inline int ceiling(double v) {
    const int whole = static_cast<int>(v);
    return whole < v ? whole + 1 : whole;
}

}  // namespace

PixelSpan pixelspan(float start, float length, double pixelspertwip, int limit) {
    return {std::min(static_cast<int>(start * pixelspertwip), limit),
            std::min(ceiling((static_cast<double>(start) + length) * pixelspertwip), limit)};
}

PixelRect PixelRegion::bounds() const {
    if (rects.empty()) return {};
    PixelRect all = rects.front();
    for (const PixelRect& rect : rects) {
        all.x0 = std::min(all.x0, rect.x0);
        all.x1 = std::max(all.x1, rect.x1);
    }
    all.y1 = rects.back().y1;
    return all;
}

// A few stores, then copies of what is already written, doubling each time, since a copy
// moves many pixels an instruction where a loop of stores moves one.
void fillrun(Rgb32* line, int count, Rgb32 rgb) {
    const int first = std::min(count, 16);
    for (int x = 0; x < first; ++x) line[x] = rgb;
    for (int done = first; done < count; done *= 2)
        std::memcpy(line + done, line,
                    sizeof(Rgb32) * static_cast<std::size_t>(std::min(done, count - done)));
}

void paintrows(Rgb32* pixels, std::ptrdiff_t stride, int x0, int y0, int x1, int y1, Rgb32 rgb) {
    if (x0 >= x1 || y0 >= y1) return;
    Rgb32* const first = pixels + y0 * stride + x0;
    fillrun(first, x1 - x0, rgb);
    const std::size_t bytes = sizeof(Rgb32) * static_cast<std::size_t>(x1 - x0);
    for (int y = y0 + 1; y < y1; ++y) std::memcpy(pixels + y * stride + x0, first, bytes);
}

void paintall(const PixelBuffer& image, Rgb32 colour) {
    paintrows(image.pixels, image.stride, 0, 0, image.width, image.height, colour);
}

void carryover(const PixelBuffer& from, const PixelBuffer& to) {
    if (from.pixels == nullptr || to.pixels == nullptr) return;
    const int width = std::min(from.width, to.width);
    const int height = std::min(from.height, to.height);
    for (int y = 0; y < height; ++y)
        std::copy_n(from.pixels + y * from.stride, width, to.pixels + y * to.stride);
}

}  // namespace core
