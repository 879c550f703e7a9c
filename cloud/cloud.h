#pragma once

#include <array>
#include <concepts>

#include "palette.h"

namespace cloud {

// The picture is cells x cells values; grid indices run from 1 to cells inclusive.
inline constexpr int cells = 257;
// A run paints every cell once and the two corners of its forced diagonal again.
inline constexpr int paintingsperrun = cells * cells + 2;

// Width and height of the drawing area, in twips.
struct Extent {
    float width = 0;
    float height = 0;
};

// Where cell `index` (1 to cells) starts along a side of the area `side` twips long, and
// how long it is: the cells span the side exactly.
struct CellSpan {
    float start = 0;
    float length = 0;
};
inline CellSpan cellspan(float side, int index) {
    const float length = side / cells;
    return {static_cast<float>(static_cast<double>(index - 1) * length), length};
}

// What a run paints on. Coordinates are twips from the area's top-left corner.
template <class T>
concept DrawingArea = requires(T area, float left, float top, float width, float height,
                               Colour colour) {
    { area.extent() } -> std::same_as<Extent>;
    area.clear();
    area.fill(left, top, width, height, colour);
};

// A drawing area that also paints a cell by its place in the grid, x and y from 1 to
// cells: the same pixels as fill with the cell's rectangle by cellspan, found faster.
template <class T>
concept CellArea = DrawingArea<T> && requires(T area, int x, int y, Colour colour) {
    area.fillcell(x, y, colour);
};

// Where a run takes its numbers: each next() is uniform with 0 <= r < 1.
template <class T>
concept RandomSource = requires(T source) {
    { source.next() } -> std::same_as<float>;
};

// The generator's state, held by core::Program and kept between runs. The colours are set
// with setcolours, which builds their palette: setpoint paints from the palette alone.
struct Cloud {
    // grid[x][y], x the column from the left, y the row from the top, both 1-based;
    // index 0 is unused so the indices read as they are meant.
    std::array<std::array<float, cells + 1>, cells + 1> grid{};
    Colour highcolour = 0;  // painted for value 255
    Colour lowcolour = 0;   // painted for value 0
    Palette palette;        // their mix by value, built by setcolours
};

// The two colours of a run, and their palette with them: the way colours enter a cloud.
inline void setcolours(Cloud& cloud, Colour high, Colour low) {
    cloud.highcolour = high;
    cloud.lowcolour = low;
    buildpalette(cloud.palette, high, low);
}

}  // namespace cloud
