#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "cloud/cloud.h"

namespace testing_support {

struct Painting {
    float left, top, width, height;
    cloud::Colour colour;
};

// A drawing area that remembers what a run did to it. At the default size of 257 x 257
// twips a cell is one twip square, so a painting's left and top are its cell's x - 1
// and y - 1 exactly.
struct RecordingArea {
    cloud::Extent size{257, 257};
    std::vector<Painting> paintings;
    int clears = 0;
    std::size_t paintingsbeforefirstclear = 0;

    cloud::Extent extent() const { return size; }
    void clear() {
        if (clears++ == 0) paintingsbeforefirstclear = paintings.size();
    }
    void fill(float left, float top, float width, float height, cloud::Colour colour) {
        paintings.push_back({left, top, width, height, colour});
    }
};

struct Cell {
    int x, y;
    bool operator==(const Cell&) const = default;
};

// The cell a painting covers, on a RecordingArea of the default size.
inline Cell cellof(const Painting& painting) {
    return {static_cast<int>(painting.left) + 1, static_cast<int>(painting.top) + 1};
}

struct OutOfDraws {
    std::size_t taken;
};

// Hands out a fixed list of draws and counts them; running past the end throws.
struct ScriptedRandom {
    std::vector<float> draws;
    std::size_t taken = 0;

    float next() {
        if (taken == draws.size()) throw OutOfDraws{taken};
        return draws[taken++];
    }
};

// Uniform draws 0 <= r < 1 from a fixed seed, the same on every machine: mt19937's
// sequence is fixed by the C++ standard, and 24 bits times 2^-24 is exact in a float.
inline std::vector<float> somedraws(std::size_t count, std::uint32_t seed) {
    std::mt19937 bits(seed);
    std::vector<float> draws(count);
    for (float& draw : draws) draw = static_cast<float>(bits() >> 8) * 0x1.0p-24f;
    return draws;
}

// Draws a whole run takes: 6 for the colours, 4 for the corners, 1 for the diagonal,
// 255 each for row 1 and column 1, and 5 for each of the 21,845 rectangles it splits.
inline constexpr std::size_t drawsperrun = 109'746;
// Paintings, the program's count: every cell once and the forced diagonal's corners again.
inline constexpr std::size_t paintingsperrun = cloud::paintingsperrun;
static_assert(paintingsperrun == 66'051);

// The largest draw there is: 1 - 2^-24.
inline constexpr float largestdraw = 1.0f - 0x1.0p-24f;

}  // namespace testing_support
