#pragma once

#include "cloud.h"

namespace cloud {

// Out of line and never on a run's way: generate builds the palette before the first cell.
// Only a caller that changed the colours itself comes here.
[[gnu::noinline, gnu::cold]] inline void rebuildpalette(Cloud& cloud) {
    buildpalette(cloud.palette, cloud.highcolour, cloud.lowcolour);
}

// The colour of a cell value, from the palette of the cloud's colours.
inline Colour cellcolour(Cloud& cloud, float newvalue) {
    const Palette& palette = cloud.palette;
    if (palette.high != cloud.highcolour || palette.low != cloud.lowcolour) [[unlikely]]
        rebuildpalette(cloud);
    return lookup(palette, newvalue);
}

// Stores a value in the grid and paints its cell at once. The cells span the area's
// current size exactly, whatever it is; an area that knows the grid is told the cell.
template <DrawingArea Area>
void setpoint(Cloud& cloud, Area& map, int x, int y, float newvalue) {
    cloud.grid[x][y] = newvalue;
    const Colour colour = cellcolour(cloud, newvalue);
    if constexpr (CellArea<Area>) {
        map.fillcell(x, y, colour);
    } else {
        const Extent size = map.extent();
        const CellSpan across = cellspan(size.width, x), down = cellspan(size.height, y);
        map.fill(across.start, down.start, across.length, down.length, colour);
    }
}

}  // namespace cloud
