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

// What a run paints on. Coordinates are twips from the area's top-left corner.
template <class T>
concept DrawingArea = requires(T area, float left, float top, float width, float height,
                               Colour colour) {
    { area.extent() } -> std::same_as<Extent>;
    area.clear();
    area.fill(left, top, width, height, colour);
};

// Where a run takes its numbers: each next() is uniform with 0 <= r < 1.
template <class T>
concept RandomSource = requires(T source) {
    { source.next() } -> std::same_as<float>;
};

// The generator's state, held by core::Program and kept between runs.
struct Cloud {
    // grid[x][y], x the column from the left, y the row from the top, both 1-based;
    // index 0 is unused so the indices read as they are meant.
    std::array<std::array<float, cells + 1>, cells + 1> grid{};
    Colour highcolour = 0;  // painted for value 255
    Colour lowcolour = 0;   // painted for value 0
    Palette palette;        // their mix by value, rebuilt whenever they change
};

}  // namespace cloud
