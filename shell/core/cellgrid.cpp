#include "cellgrid.h"

#include <algorithm>

namespace core {

namespace {

// The pixels of each cell along a side `side` twips long and `limit` pixels across;
// whether the cells leave no pixel of the side uncovered.
bool spancells(std::array<PixelSpan, cloud::cells + 1>& spans, float side, double scale,
               int limit) {
    bool covers = true;
    int coveredto = 0;
    for (int i = 1; i <= cloud::cells; ++i) {
        const cloud::CellSpan cell = cloud::cellspan(side, i);
        spans[i] = pixelspan(cell.start, cell.length, scale, limit);
        if (spans[i].empty()) continue;
        covers = covers && spans[i].from <= coveredto;
        coveredto = std::max(coveredto, spans[i].to);
    }
    return covers && coveredto >= limit;
}

}  // namespace

void CellGrid::lay(cloud::Extent size, double pixelspertwip, int width, int height) {
    const bool across = spancells(columns, size.width, pixelspertwip, width);
    const bool down = spancells(rows, size.height, pixelspertwip, height);
    covers = across && down;
}

}  // namespace core
