#pragma once

#include "cloud.h"

namespace cloud {

// The colour of a cell value, from the palette of the cloud's colours.
inline Colour cellcolour(Cloud& cloud, float newvalue) {
    Palette& palette = cloud.palette;
    if (palette.high != cloud.highcolour || palette.low != cloud.lowcolour)
        buildpalette(palette, cloud.highcolour, cloud.lowcolour);
    return lookup(palette, newvalue);
}

// Stores a value in the grid and paints its cell at once. The cells span the area's
// current size exactly, whatever it is.
template <DrawingArea Area>
void setpoint(Cloud& cloud, Area& map, int x, int y, float newvalue) {
    cloud.grid[x][y] = newvalue;
    const Colour colour = cellcolour(cloud, newvalue);
    const Extent size = map.extent();
    const float w = size.width / cells;
    const float h = size.height / cells;
    const auto left = static_cast<float>(static_cast<double>(x - 1) * w);
    const auto top = static_cast<float>(static_cast<double>(y - 1) * h);
    map.fill(left, top, w, h, colour);
}

}  // namespace cloud
