#pragma once

#include "cloud.h"

namespace cloud {

// Stores a value in the grid and paints its cell at once. The cells span the area's
// current size exactly, whatever it is; an area that knows the grid is told the cell.
template <DrawingArea Area>
void setpoint(Cloud& cloud, Area& map, int x, int y, float newvalue) {
    cloud.grid[x][y] = newvalue;
    const Colour colour = lookup(cloud.palette, newvalue);
    if constexpr (CellArea<Area>) {
        map.fillcell(x, y, colour);
    } else {
        const Extent size = map.extent();
        const CellSpan across = cellspan(size.width, x), down = cellspan(size.height, y);
        map.fill(across.start, down.start, across.length, down.length, colour);
    }
}

}  // namespace cloud
