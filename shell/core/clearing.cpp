#include "clearing.h"

#include <algorithm>
#include <cstring>

namespace core {

void Clearing::putoff(Rgb32 clearcolour) {
    state = State::putoff, colour = clearcolour;
    for (auto& row : marks) row.fill(0);
}

std::optional<Rgb32> Clearing::take() {
    const bool handed = state == State::painted;
    state = State::none;
    return handed ? std::optional<Rgb32>(colour) : std::nullopt;
}

// A pixel row reached by the same cell rows as the one before has the same gaps.
void Clearing::paintbeneathcells(const PixelBuffer& image, const CellGrid& grid) {
    state = State::none;
    const auto everycell = [this] {
        for (int y = 1; y <= cloud::cells; ++y)
            if (std::memchr(&marks[y][1], 0, cloud::cells) != nullptr) return false;
        return true;
    };
    if (grid.covers && everycell()) return;
    const auto& rows = grid.rows;
    int first = 1;  // the first cell row that reaches pixel row y
    int lastfirst = -1, lastend = -1;
    for (int y = 0; y < image.height; ++y) {
        while (first <= cloud::cells && (rows[first].empty() || rows[first].to <= y)) ++first;
        int end = first;  // past the last cell row that reaches y
        while (end <= cloud::cells && rows[end].from <= y) ++end;
        if (first != lastfirst || end != lastend) findgaps(grid, first, end, image.width);
        lastfirst = first, lastend = end;
        Rgb32* line = image.pixels + y * image.stride;
        for (const PixelSpan gap : gaps) fillrun(line + gap.from, gap.to - gap.from, colour);
    }
}

// The gaps: the pixel columns of a row `width` pixels long that no cell painted in cell
// rows [first, end) covers.
void Clearing::findgaps(const CellGrid& grid, int first, int end, int width) {
    // Columns of cells painted in any of the rows, eight to a word, so that a stretch
    // of columns with none painted is passed at once.
    constexpr int words = (cloud::cells + 1 + 7) / 8;
    std::array<std::uint8_t, words * 8> covered{};
    for (int row = first; row < end; ++row) {
        if (grid.rows[row].empty()) continue;
        for (int x = 1; x <= cloud::cells; ++x) covered[x] |= marks[row][x];
    }
    gaps.clear();
    int from = 0;  // the first pixel column that no painted cell to its left covers
    for (int word = 0; word < words; ++word) {
        std::uint64_t eight;
        std::memcpy(&eight, &covered[word * 8], sizeof eight);
        if (eight == 0) continue;
        for (int x = word * 8; x < word * 8 + 8; ++x) {
            if (covered[x] == 0 || grid.columns[x].empty()) continue;
            if (from < grid.columns[x].from) gaps.push_back({from, grid.columns[x].from});
            from = std::max(from, grid.columns[x].to);
        }
    }
    if (from < width) gaps.push_back({from, width});
}

}  // namespace core
