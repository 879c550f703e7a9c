#pragma once

#include "cloud/cloud.h"
#include "twips.h"

namespace core {

// The window's layout, in twips.
inline constexpr float clientwidth = 5790;  // 386 x 367 pixels at 96 dpi
inline constexpr float clientheight = 5505;
inline constexpr float mapmargin = 120;  // on every side of the drawing area

// How a window measures its client area: `dpi` of its own units to the inch (96 for Qt's
// pixels and a web page's, the monitor's own for a Windows window), and `ratio` device
// pixels to each unit (the screen's device pixel ratio; 1 on Windows).
struct Scale {
    int dpi = standarddpi;
    double ratio = 1;
    bool operator==(const Scale&) const = default;
};

// A rectangle in the window's own units.
struct Place {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Place&) const = default;
    bool contains(double x, double y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

// Everything that follows from the client area's size and scale, worked out in one place:
// the window puts the map at `place`, and the map's image has `imagewidth` x `imageheight`
// device pixels, `pixelspertwip` to the twip.
struct Layout {
    int width = 0, height = 0;  // the client area, in the window's units
    Scale scale;
    float margin = 0;   // twips, the same on every side: whole units of the window
    cloud::Extent map;  // twips, the whole units the map takes
    Place place;
    int imagewidth = 0, imageheight = 0;
    double pixelspertwip = 0;
};

// The drawing area's size in a client area: the client less the area's left and top
// offsets on both sides, so the margins right and below match those left and above.
// A client narrower than the margins (a minimised window) gives an empty area, never
// a negative one.
cloud::Extent fittedmap(cloud::Extent client, float left, float top);

// The layout of a client area `width` x `height` units at a scale.
Layout layout(int width, int height, Scale scale);

// Whether a window can be drawn at this scale: a positive, finite ratio at which the first
// client area stays within the largest window a display takes (32,767 device pixels).
bool drawable(Scale scale);

}  // namespace core
