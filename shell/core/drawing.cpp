#include "drawing.h"

#include <algorithm>

namespace core {

void Drawing::attach(const PixelBuffer& image, double pixelspertwip, cloud::Extent cells) {
    clearing.forget();  // settled by the caller, on the image it was meant for
    buffer = image;
    picturewidth = std::min(picturewidth, image.width);
    pictureheight = std::min(pictureheight, image.height);
    scale = pixelspertwip;
    changes.resize(image.height);
    grid.lay(cells, scale, buffer.width, buffer.height);
}

void Drawing::clear(Rgb32 colour) {
    paintall(buffer, colour);
    picturewidth = buffer.width, pictureheight = buffer.height;
    changes.forget();  // all beneath the clear
    clearing.clearednow(colour);
}

void Drawing::clearbeneathcells(Rgb32 colour) {
    clearing.putoff(colour);
    picturewidth = buffer.width, pictureheight = buffer.height;
    changes.everything();
}

void Drawing::fill(float left, float top, float width, float height, Rgb32 rgb) {
    settleclear();  // only cells keep a put-off clear away
    const PixelSpan across = pixelspan(left, width, scale, buffer.width);
    const PixelSpan down = pixelspan(top, height, scale, buffer.height);
    if (across.empty() || down.empty()) return;
    paint(buffer, across.from, down.from, across.to, down.to, rgb);
    changes.pixels(across.from, down.from, across.to, down.to);
}

const Update& Drawing::takedirty() {
    settleclear();
    handed.cleared = clearing.take();
    changes.take(grid, buffer.width, buffer.height, handed.region);
    return handed;
}

void Drawing::paintbackground(Rgb32 colour) {
    settleclear();
    paint(buffer, picturewidth, 0, buffer.width, pictureheight, colour);   // right of the picture
    paint(buffer, 0, pictureheight, buffer.width, buffer.height, colour);  // below it
    clearing.forget();  // the whole image is shown, not a clear beneath it
    changes.everything();
}

}  // namespace core
