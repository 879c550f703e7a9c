#include "form1.h"

#include <cmath>

#include "page.h"
#include "shell/core/accessibletext.h"
#include "shell/core/fit.h"
#include "shell/core/twips.h"

namespace shell {

Form1::Form1() {
    logic.useclock(clock);
    page::settitle(u"Nebulae!");
    page::describemap(core::accessibletext::mapname, core::accessibletext::mapdescription);
    logic.map().setbackground(page::systemcolour(core::SystemColour::windowbackground));
}

void Form1::resized(int width, int height, double ratio) {
    const cloud::Extent client{core::totwips(width), core::totwips(height)};
    const cloud::Extent fitted = logic.fitmap(client, {core::mapmargin, core::mapmargin});
    const double cssleft = core::mapmargin / core::twipsperpixel;
    const double csswidth = fitted.width / core::twipsperpixel;
    const double cssheight = fitted.height / core::twipsperpixel;
    const int imagewidth = static_cast<int>(std::ceil(csswidth * ratio));
    const int imageheight = static_cast<int>(std::ceil(cssheight * ratio));
    logic.mapresized(fitted, imagewidth, imageheight,
                     core::pixelspertwip(core::standarddpi * ratio));
    page::placemap(cssleft, cssleft, csswidth, cssheight, imagewidth, imageheight);
    // A canvas that takes a new size forgets its pixels: show the image, which keeps them.
    const core::PixelBuffer& image = logic.map().image();
    page::showpixels(image, {0, 0, image.width, image.height});
}

void Form1::generate() {
    logic.generate();
}

void Form1::colourschanged() {
    logic.colourschanged(page::systemcolour(core::SystemColour::windowbackground));
}

void Form1::present(const core::PixelRect& pixels) {
    page::showpixels(logic.map().image(), pixels);
}

bool Form1::animationsoff() {
    return page::reducedmotion();
}

double Form1::refreshrate() {
    return 0;  // a page is not told its display's rate: the core's 60 Hz
}

}  // namespace shell
