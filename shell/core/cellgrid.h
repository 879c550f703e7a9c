#pragma once

#include <array>

#include "cloud/cloud.h"
#include "pixels.h"

namespace core {

// Where the 257 x 257 cells of a run fall on the image: cell column x covers pixel
// columns columns[x], cell row y pixel rows rows[y], by the arithmetic setpoint and fill
// use for one cell, so that a cell's pixels are the same whichever way it is painted.
struct CellGrid {
    std::array<PixelSpan, cloud::cells + 1> columns{}, rows{};
    bool covers = false;  // whether the cells together leave no pixel of the image uncovered

    // For cells spanning `size` twips on an image of `width` x `height` pixels.
    void lay(cloud::Extent size, double pixelspertwip, int width, int height);
};

}  // namespace core
