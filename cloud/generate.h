#pragma once

#include "subdivision.h"

namespace cloud {

// A draw scaled to a colour channel 0..255 (double precision, halves to even).
template <RandomSource Random>
int drawchannel(Random& random) {
    return roundhalfeven(static_cast<double>(random.next()) * 255);
}

template <RandomSource Random>
Colour drawcolour(Random& random) {
    const int r = drawchannel(random);
    const int g = drawchannel(random);
    const int b = drawchannel(random);
    return pack(r, g, b);
}

// One whole new picture: two colours, random corners with one diagonal forced to the
// extremes 0 and 255, then the top edge, the left edge and everything else. When it
// returns every cell holds a value of this run and has been painted.
template <DrawingArea Area, RandomSource Random>
void generate(Cloud& cloud, Area& map, Random& random) {
    const Colour high = drawcolour(random);
    const Colour low = drawcolour(random);
    setcolours(cloud, high, low);
    map.clear();

    const auto corner = [&](int x, int y) {
        const auto value = static_cast<float>(static_cast<double>(random.next()) * 255);
        setpoint(cloud, map, x, y, value);
    };
    corner(1, 1);
    corner(cells, 1);
    corner(1, cells);
    corner(cells, cells);

    if (random.next() >= 0.5f) {
        setpoint(cloud, map, 1, 1, 0);
        setpoint(cloud, map, cells, cells, 255);
    } else {
        setpoint(cloud, map, 1, cells, 0);
        setpoint(cloud, map, cells, 1, 255);
    }

    setrow(cloud, map, random, 1, 1, cells);
    setcol(cloud, map, random, 1, 1, cells);
    populate(cloud, map, random, 1, cells, 1, cells);
}

}  // namespace cloud
