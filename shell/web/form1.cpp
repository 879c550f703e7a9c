#include "form1.h"

#include "page.h"
#include "shell/core/accessibletext.h"

namespace shell {

Form1::Form1() {
    page::settitle(u"Nebulae!");
    page::describemap(core::accessibletext::mapname, core::accessibletext::mapdescription);
}

void Form1::resized(int width, int height, double ratio) {
    logic.resized(width, height, {core::standarddpi, ratio});
}

void Form1::placemap(const core::Layout& layout) {
    page::placemap(layout.place, layout.imagewidth, layout.imageheight, layout.scale.ratio);
    // A canvas that takes a new size forgets its pixels: show the image, which keeps them.
    const core::PixelBuffer& image = logic.image();
    page::showpixels(image, {0, 0, image.width, image.height});
}

void Form1::askforrun() {
    page::askforrun();
}

core::Rgb32 Form1::background() {
    return page::systemcolour(core::SystemColour::windowbackground);
}

bool Form1::animationsoff() {
    return page::reducedmotion();
}

double Form1::refreshrate() {
    return 0;  // a page is not told its display's rate: the core's 60 Hz
}

void Form1::present(const core::PixelRegion& pixels) {
    for (const core::PixelRect& band : pixels.rects) page::showpixels(logic.image(), band);
}

// The canvas fills itself: a clear's pixels are not copied.
bool Form1::presentcleared(core::Rgb32 colour, const core::PixelRegion& pixels) {
    page::fillpixels(colour);
    present(pixels);
    return true;
}

}  // namespace shell
