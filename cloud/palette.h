#pragma once

#include <algorithm>
#include <array>

#include "colour.h"

namespace cloud {

// The colour of a cell value: high and low mixed in proportion to newvalue / 255.
inline Colour mix(Colour highcolour, Colour lowcolour, float newvalue) {
    const double share = newvalue;
    const auto channel = [share](int high, int low) {
        return roundhalfeven(high * share / 255 + low * (1 - share / 255));
    };
    return pack(channel(red(highcolour), red(lowcolour)),
                channel(green(highcolour), green(lowcolour)),
                channel(blue(highcolour), blue(lowcolour)));
}

// mix for one pair of colours, looked up instead of computed for each cell. Values 0..255
// fall in bins of 1 / binsperunit; a bin holds the colour mix gives everywhere in it, or
// `unsure` where some channel's mix crosses or touches a half inside it. A power of two,
// so value * binsperunit is exact in float; 64 ran faster than 16 (more unsure bins) and
// than 256 (a longer build each run).
inline constexpr int binsperunit = 64;
inline constexpr int lastbin = 255 * binsperunit;  // holds 255 alone
inline constexpr Colour unsure = 0xFFFFFFFFu;      // not a colour: ask mix

struct Palette {
    Palette() { colours.fill(unsure); }  // empty, so right for any pair: every bin asks mix

    Colour high = 0;  // the pair the bins hold
    Colour low = 0;
    std::array<Colour, lastbin + 1> colours;
};

namespace palettedetail {

// A channel's exact mix at bin edge e (value e / binsperunit) is low + (high - low) * e / scale.
inline constexpr int scale = 255 * binsperunit;

// Adds one channel, shifted into place, to every bin over which its mix stays the same,
// and marks `unsure` each bin whose closed span reaches a half, where mix's own rounding
// error (under 1e-12) would decide. A bin that stops short of a half stops short by at
// least a 1 / scale step of the exact mix, so rounding cannot tell its values apart.
inline void addchannel(Palette& palette, int high, int low, int shift) {
    auto& colours = palette.colours;
    const int step = high - low;  // the exact mix per bin edge, in units of 1 / scale
    const int direction = step > 0 ? 1 : -1;
    int from = 0;  // the first bin not yet given this channel
    for (int value = low; value != high; value += direction) {
        // The half between value and the next one is at edge halfway / step.
        const int halfway = (2 * (value - low) + direction) * (scale / 2);
        const int edge = halfway / step;          // the quotient is positive: rounds down
        const bool onedge = halfway % step == 0;  // then both bins next to the edge reach it
        const int firstunsure = onedge ? edge - 1 : edge;
        for (int bin = from; bin < firstunsure; ++bin) colours[bin] |= Colour(value) << shift;
        for (int bin = std::max(from, firstunsure); bin <= edge; ++bin) colours[bin] = unsure;
        from = edge + 1;
    }
    for (int bin = from; bin <= lastbin; ++bin) colours[bin] |= Colour(high) << shift;
}

}  // namespace palettedetail

// Fills the bins for a pair of colours.
inline void buildpalette(Palette& palette, Colour high, Colour low) {
    using palettedetail::addchannel;
    palette.high = high;
    palette.low = low;
    palette.colours.fill(0);  // unsure has every bit set, so adding a channel keeps it
    addchannel(palette, red(high), red(low), 0);
    addchannel(palette, green(high), green(low), 8);
    addchannel(palette, blue(high), blue(low), 16);
}

// Exactly mix(palette.high, palette.low, value), for any value.
inline Colour lookup(const Palette& palette, float value) {
    if (value >= 0 && value <= 255) {
        const Colour colour = palette.colours[static_cast<int>(value * binsperunit)];
        if (colour != unsure) return colour;
    }
    return mix(palette.high, palette.low, value);
}

}  // namespace cloud
