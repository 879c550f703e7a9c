#pragma once

#include <cstdlib>

#include "setpoint.h"

namespace cloud {

// A random point between two values: end1 itself for a draw of 0, towards end2 as the
// draw nears 1. Single precision throughout, so a draw gives the same value everywhere.
template <RandomSource Random>
float midpoint(Random& random, float end1, float end2) {
    const float r = random.next();
    return (end2 - end1) * r + end1;
}

// Fills row `row` strictly between the set cells at columns left and right.
template <DrawingArea Area, RandomSource Random>
void setrow(Cloud& cloud, Area& map, Random& random, int row, int left, int right) {
    if (left >= right) std::abort();  // a caller broke the recursion; no run does
    if (right == left + 1) return;
    const int mid = left + (right - left) / 2;
    const auto& grid = cloud.grid;
    setpoint(cloud, map, mid, row, midpoint(random, grid[left][row], grid[right][row]));
    setrow(cloud, map, random, row, left, mid);
    setrow(cloud, map, random, row, mid, right);
}

// Fills column `col` strictly between the set cells at rows top and bottom.
template <DrawingArea Area, RandomSource Random>
void setcol(Cloud& cloud, Area& map, Random& random, int col, int top, int bottom) {
    if (top >= bottom) std::abort();  // a caller broke the recursion; no run does
    if (bottom == top + 1) return;
    const int mid = top + (bottom - top) / 2;
    const auto& grid = cloud.grid;
    setpoint(cloud, map, col, mid, midpoint(random, grid[col][top], grid[col][bottom]));
    setcol(cloud, map, random, col, top, mid);
    setcol(cloud, map, random, col, mid, bottom);
}

// Fills a rectangle whose corners, top edge and left edge are set: the middles of its
// bottom and right edges and its centre, then its four quarters. The quarters go upper
// left, lower left, upper right, lower right, so each finds its own top and left edges
// complete when it starts.
template <DrawingArea Area, RandomSource Random>
void populate(Cloud& cloud, Area& map, Random& random, int top, int bottom, int left, int right) {
    // Also stops a rectangle with no inside or inverted bounds, which no run passes.
    if (bottom - top <= 1 || right - left <= 1) return;
    const auto& grid = cloud.grid;

    const int midx = (right - left) / 2 + left;
    setpoint(cloud, map, midx, bottom, midpoint(random, grid[left][bottom], grid[right][bottom]));

    const int midy = (bottom - top) / 2 + top;
    setpoint(cloud, map, right, midy, midpoint(random, grid[right][top], grid[right][bottom]));

    const float down = midpoint(random, grid[midx][top], grid[midx][bottom]);
    const float across = midpoint(random, grid[right][midy], grid[left][midy]);
    setpoint(cloud, map, midx, midy, midpoint(random, down, across));

    populate(cloud, map, random, top, midy, left, midx);
    populate(cloud, map, random, midy, bottom, left, midx);
    populate(cloud, map, random, top, midy, midx, right);
    populate(cloud, map, random, midy, bottom, midx, right);
}

}  // namespace cloud
