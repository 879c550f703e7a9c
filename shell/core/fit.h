#pragma once

#include <algorithm>

#include "cloud/cloud.h"

namespace core {

// The window's layout, in twips.
inline constexpr float clientwidth = 5790;  // 386 x 367 pixels at 96 dpi
inline constexpr float clientheight = 5505;
inline constexpr float mapmargin = 120;  // on every side of the drawing area
inline constexpr float mapwidth = 4335;  // until the first resize fits it
inline constexpr float mapheight = 2895;

// The drawing area's size in a client area: the client less the area's left and top
// offsets on both sides, so the margins right and below match those left and above.
// A client narrower than the margins (a minimised window) gives an empty area, never
// a negative one.
inline cloud::Extent fittedmap(cloud::Extent client, float left, float top) {
    return {std::max(client.width - 2 * left, 0.0f), std::max(client.height - 2 * top, 0.0f)};
}

}  // namespace core
