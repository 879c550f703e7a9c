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

// One channel's mix walked along the bins, half by half. Each bin whose closed span
// reaches a half is `unsure`: there mix's own rounding error (under 1e-12) decides. A
// bin that stops short of a half stops short by a 1 / scale step of the exact mix or
// more, so rounding gives the same value all over it.
struct ChannelWalk {
    int high, low;
    int value = low;                      // the channel on the bins before the next half
    int firstunsure = 0, lastunsure = 0;  // the next half's bins; past lastbin after the last

    ChannelWalk(int high, int low) : high(high), low(low) { findhalf(); }

    void findhalf() {
        if (value == high) {
            firstunsure = lastunsure = lastbin + 1;
            return;
        }
        const int step = high - low;  // the exact mix per bin edge, in units of 1 / scale
        const int direction = step > 0 ? 1 : -1;
        // The half after value is at edge halfway / step, a positive quotient.
        const int halfway = (2 * (value - low) + direction) * (scale / 2);
        lastunsure = halfway / step;
        // On an edge, the bins on both sides reach the half.
        firstunsure = halfway % step == 0 ? lastunsure - 1 : lastunsure;
    }
    void passhalf() {
        if (value == high) return;  // past the last half already
        value += high > low ? 1 : -1;
        findhalf();
    }
};

}  // namespace palettedetail

// Fills the bins for a pair of colours in one pass, stretch by stretch between the
// channels' halves.
inline void buildpalette(Palette& palette, Colour high, Colour low) {
    using palettedetail::ChannelWalk;
    palette.high = high;
    palette.low = low;
    ChannelWalk r(red(high), red(low)), g(green(high), green(low)), b(blue(high), blue(low));
    Colour* const begin = palette.colours.data();
    int from = 0;  // the first bin not yet filled
    while (from <= lastbin) {
        ChannelWalk& next = *std::min({&r, &g, &b}, [](auto* one, auto* other) {
            return one->firstunsure < other->firstunsure;
        });
        const int sureto = std::clamp(next.firstunsure, from, lastbin + 1);
        std::fill(begin + from, begin + sureto, pack(r.value, g.value, b.value));
        const int unsureto = std::clamp(next.lastunsure + 1, sureto, lastbin + 1);
        std::fill(begin + sureto, begin + unsureto, unsure);
        from = unsureto;
        next.passhalf();
    }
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
