#include "layout.h"

#include <algorithm>
#include <cmath>

namespace core {

cloud::Extent fittedmap(cloud::Extent client, float left, float top) {
    return {std::max(client.width - 2 * left, 0.0f), std::max(client.height - 2 * top, 0.0f)};
}

namespace {

// Device pixels for a length in the window's units: a partly covered pixel counts, so
// the image reaches the map's last edge.
int todevice(int units, double ratio) {
    return static_cast<int>(std::ceil(units * ratio));
}

}  // namespace

Layout layout(int width, int height, Scale scale) {
    Layout fit;
    fit.width = width;
    fit.height = height;
    fit.scale = scale;
    const cloud::Extent client{totwips(std::max(width, 0), scale.dpi),
                               totwips(std::max(height, 0), scale.dpi)};
    // The margin in whole units, so the map's edges fall on the window's own pixels.
    const int margin = topixels(mapmargin, scale.dpi);
    fit.margin = totwips(margin, scale.dpi);
    const cloud::Extent fitted = fittedmap(client, fit.margin, fit.margin);
    fit.place = {margin, margin, topixels(fitted.width, scale.dpi),
                 topixels(fitted.height, scale.dpi)};
    fit.map = {totwips(fit.place.width, scale.dpi), totwips(fit.place.height, scale.dpi)};
    fit.imagewidth = todevice(fit.place.width, scale.ratio);
    fit.imageheight = todevice(fit.place.height, scale.ratio);
    fit.pixelspertwip = pixelspertwip(scale.dpi * scale.ratio);
    return fit;
}

bool drawable(Scale scale) {
    constexpr double largestwindow = 32767;
    if (scale.dpi <= 0 || !std::isfinite(scale.ratio) || scale.ratio <= 0) return false;
    const double widest =
        std::max(topixels(clientwidth, scale.dpi), topixels(clientheight, scale.dpi));
    return widest * scale.ratio <= largestwindow;
}

}  // namespace core
