#pragma once

// What the window tests check of a painted picture, on any platform: the map's pixels are
// 0xAARRGGBB words, compared here without their alpha.

#include <gtest/gtest.h>

#include <algorithm>

#include "cloud/cloud.h"
#include "cloud/palette.h"
#include "shell/core/drawing.h"

namespace testing_support {

inline core::Rgb32 rgb(core::Rgb32 pixel) {
    return pixel & 0xFFFFFFu;
}

inline core::Rgb32 pixelat(const core::PixelBuffer& image, int x, int y) {
    return rgb(image.pixels[static_cast<std::size_t>(y) * image.stride + x]);
}

// The colour of cell (x, y) of a picture, as its pixels show it.
inline core::Rgb32 colourof(const cloud::Cloud& cloud, int x, int y) {
    return rgb(core::torgb32(cloud::mix(cloud.highcolour, cloud.lowcolour, cloud.grid[x][y])));
}

// Whether one diagonal of the picture runs from 0 to 255, as every run forces it to.
inline bool forceddiagonal(const cloud::Cloud& cloud) {
    const auto& grid = cloud.grid;
    constexpr int last = cloud::cells;
    return (grid[1][1] == 0 && grid[last][last] == 255) ||
           (grid[1][last] == 0 && grid[last][1] == 255);
}

// Whether some mix of the picture's two colours could show the background by chance: then
// a pixel of the background's colour proves no gap.
inline bool couldmix(const cloud::Cloud& cloud, core::Rgb32 background) {
    const auto between = [](int value, int end1, int end2) {
        return std::min(end1, end2) <= value && value <= std::max(end1, end2);
    };
    const int red = static_cast<int>(background >> 16 & 0xFF);
    const int green = static_cast<int>(background >> 8 & 0xFF);
    const int blue = static_cast<int>(background & 0xFF);
    const cloud::Colour low = cloud.lowcolour, high = cloud.highcolour;
    return between(red, cloud::red(low), cloud::red(high)) &&
           between(green, cloud::green(low), cloud::green(high)) &&
           between(blue, cloud::blue(low), cloud::blue(high));
}

// The image's pixels that still show the background after a run of `cloud`: none, where
// its colours cannot mix to the background (else the check proves nothing and passes).
inline testing::AssertionResult nobackgroundleft(const core::PixelBuffer& image,
                                                 const cloud::Cloud& cloud,
                                                 core::Rgb32 background) {
    if (couldmix(cloud, background)) return testing::AssertionSuccess() << "not checked";
    long left = 0;
    int firstx = -1, firsty = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (pixelat(image, x, y) != rgb(background)) continue;
            if (left++ == 0) firstx = x, firsty = y;
        }
    }
    if (left == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << left << " pixels of the background, the first at " << firstx << ", " << firsty;
}

}  // namespace testing_support
