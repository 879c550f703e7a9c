#pragma once

#include "cloud.h"

namespace cloud {

// The colour of a cell value: high and low mixed in proportion to newvalue / 255.
inline Colour mix(Colour highcolour, Colour lowcolour, float newvalue) {
    const double share = newvalue;
    const auto channel = [share](int high, int low) {
        return roundhalfeven(high * share / 255 + low * (1 - share / 255));
    };
    return pack(channel(red(highcolour), red(lowcolour)),
                channel(green(highcolour), green(lowcolour)),
                channel(blue(highcolour), blue(lowcolour)));
}

// Stores a value in the grid and paints its cell at once. The cells span the area's
// current size exactly, whatever it is.
template <DrawingArea Area>
void setpoint(Cloud& cloud, Area& map, int x, int y, float newvalue) {
    cloud.grid[x][y] = newvalue;
    const Colour colour = mix(cloud.highcolour, cloud.lowcolour, newvalue);
    const Extent size = map.extent();
    const float w = size.width / cells;
    const float h = size.height / cells;
    const auto left = static_cast<float>(static_cast<double>(x - 1) * w);
    const auto top = static_cast<float>(static_cast<double>(y - 1) * h);
    map.fill(left, top, w, h, colour);
}

}  // namespace cloud
