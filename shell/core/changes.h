#pragma once

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "cellgrid.h"

namespace core {

// A span no painting has widened yet.
inline constexpr PixelSpan unpainted{std::numeric_limits<int>::max(),
                                     std::numeric_limits<int>::min()};

// What was painted since the picture last reached the screen: the columns the cells
// painted in each cell row (two comparisons a cell), other rectangles' columns by pixel
// row, or the whole image.
class Changes {
  public:
    Changes() { cellrows.fill(unpainted); }
    // For an image `height` pixel rows high: what was painted on the one before is gone.
    void resize(int height);

    void cell(int row, PixelSpan across) { widen(cellrows[row], across); }
    void pixels(int x0, int y0, int x1, int y1);
    void everything() { whole = true; }
    void forget();

    // What changed, as the bands of pixel rows a present shows, on an image `width` x
    // `height` whose cells lie as `grid` says; forgotten as it is handed.
    void take(const CellGrid& grid, int width, int height, PixelRegion& region);

  private:
    static void widen(PixelSpan& span, PixelSpan by) {
        span.from = std::min(span.from, by.from);
        span.to = std::max(span.to, by.to);
    }

    std::array<PixelSpan, cloud::cells + 1> cellrows;
    std::vector<PixelSpan> pixelrows;                              // one a pixel row
    int firstrow = std::numeric_limits<int>::max(), lastrow = -1;  // of pixelrows widened
    bool whole = false;
};

}  // namespace core
