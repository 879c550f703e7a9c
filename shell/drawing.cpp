#include "drawing.h"

namespace shell {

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
    scale = pixelspertwip;
    dirty = {};
}

void Drawing::clear(Rgb32 colour) {
    paintall(buffer, colour);
    markdirty(0, 0, buffer.width, buffer.height);
    fillssincecheck = 0;
    lastpresent = std::chrono::steady_clock::now();
}

bool Drawing::framedue() {
    fillssincecheck = 0;
    return std::chrono::steady_clock::now() - lastpresent >= frame;
}

PixelRect Drawing::takedirty() {
    lastpresent = std::chrono::steady_clock::now();
    const PixelRect painted = dirty;
    dirty = {};
    return painted;
}

}  // namespace shell
