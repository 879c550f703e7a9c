#include "changes.h"

#include <algorithm>

namespace core {

void Changes::resize(int height) {
    lastrow = -1;  // the old image's rows are gone
    pixelrows.assign(static_cast<std::size_t>(std::max(height, 0)), unpainted);
    forget();
}

void Changes::pixels(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) widen(pixelrows[static_cast<std::size_t>(y)], {x0, x1});
    firstrow = std::min(firstrow, y0);
    lastrow = std::max(lastrow, y1 - 1);
}

void Changes::forget() {
    cellrows.fill(unpainted);
    for (int y = std::max(firstrow, 0); y <= lastrow; ++y)
        pixelrows[static_cast<std::size_t>(y)] = unpainted;
    firstrow = std::numeric_limits<int>::max(), lastrow = -1;
    whole = false;
}

// The cell rows' spans go to their pixel rows (where two cell rows share a pixel row, it
// takes both spans and what lies between), and pixel rows with the same span make one
// rectangle.
void Changes::take(const CellGrid& grid, int width, int height, PixelRegion& region) {
    region.rects.clear();
    if (whole) {
        if (width > 0 && height > 0) region.rects.push_back({0, 0, width, height});
        forget();
        return;
    }
    for (int y = 1; y <= cloud::cells; ++y) {
        if (cellrows[y].empty()) continue;
        pixels(cellrows[y].from, grid.rows[y].from, cellrows[y].to, grid.rows[y].to);
        cellrows[y] = unpainted;
    }
    for (int y = std::max(firstrow, 0); y <= lastrow; ++y) {
        PixelSpan& span = pixelrows[static_cast<std::size_t>(y)];
        if (span.empty()) continue;
        PixelRect* last = region.rects.empty() ? nullptr : &region.rects.back();
        if (last != nullptr && last->y1 == y && last->x0 == span.from && last->x1 == span.to)
            last->y1 = y + 1;
        else
            region.rects.push_back({span.from, y, span.to, y + 1});
        span = unpainted;
    }
    firstrow = std::numeric_limits<int>::max(), lastrow = -1;
}

}  // namespace core
