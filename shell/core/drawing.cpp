#include "drawing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace core {

namespace {

inline int ceiling(double v) {
    const int whole = static_cast<int>(v);
    return whole < v ? whole + 1 : whole;
}

// Writes rgb to pixels [x0, x1) x [y0, y1) of an image, for a width of block to
// 2 * block pixels: each row takes two stores of `block` pixels, overlapping for the
// widths between, and rows repeat for a height of 2 to 4. No loop, whose end the branch
// predictor would miss as the sizes of cells alternate. Out of line, and called last, so
// that the per-cell path that calls it keeps no registers of its own.
template <int block>
[[gnu::noinline]] void paintcell(Rgb32* pixels, std::ptrdiff_t stride, int x0, int y0, int x1,
                                 int y1, Rgb32 rgb) {
    std::array<Rgb32, block> run;
    run.fill(rgb);
    const auto row = [&](int y) {
        Rgb32* line = pixels + y * stride;
        std::memcpy(line + x0, run.data(), sizeof run);
        std::memcpy(line + x1 - block, run.data(), sizeof run);
    };
    if (y1 - y0 >= 2 && y1 - y0 <= 4) {
        row(y0), row(y0 + 1), row(y1 - 2), row(y1 - 1);
    } else {
        for (int y = y0; y < y1; ++y) row(y);
    }
}

// `count` pixels of one colour from `line` on: a few stores, then copies of what is
// already written, doubling each time, since a copy moves many pixels an instruction
// where a loop of stores moves one.
void fillrun(Rgb32* line, int count, Rgb32 rgb) {
    const int first = std::min(count, 16);
    for (int x = 0; x < first; ++x) line[x] = rgb;
    for (int done = first; done < count; done *= 2)
        std::memcpy(line + done, line,
                    sizeof(Rgb32) * static_cast<std::size_t>(std::min(done, count - done)));
}

// Pixels [x0, x1) of rows [y0, y1) in one colour: the first row filled, the others copied.
[[gnu::noinline]] void paintrows(Rgb32* pixels, std::ptrdiff_t stride, int x0, int y0, int x1,
                                 int y1, Rgb32 rgb) {
    if (x0 >= x1 || y0 >= y1) return;
    Rgb32* const first = pixels + y0 * stride + x0;
    fillrun(first, x1 - x0, rgb);
    const std::size_t bytes = sizeof(Rgb32) * static_cast<std::size_t>(x1 - x0);
    for (int y = y0 + 1; y < y1; ++y) std::memcpy(pixels + y * stride + x0, first, bytes);
}

// A span no painting has widened yet.
constexpr PixelSpan unpainted{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};

void widen(PixelSpan& span, PixelSpan by) {
    span.from = std::min(span.from, by.from);
    span.to = std::max(span.to, by.to);
}

}  // namespace

PixelSpan pixelspan(float start, float length, double pixelspertwip, int limit) {
    return {std::min(static_cast<int>(start * pixelspertwip), limit),
            std::min(ceiling((static_cast<double>(start) + length) * pixelspertwip), limit)};
}

PixelRect PixelRegion::bounds() const {
    if (rects.empty()) return {};
    PixelRect all = rects.front();
    for (const PixelRect& rect : rects) {
        all.x0 = std::min(all.x0, rect.x0);
        all.x1 = std::max(all.x1, rect.x1);
    }
    all.y1 = rects.back().y1;
    return all;
}

// Inlined into fillcell, so that the choice by width ends in a jump to the painter.
[[gnu::always_inline]] inline void Drawing::paint(int x0, int y0, int x1, int y1, Rgb32 rgb) {
    // The cells of maps up to 8K span 2 to 32 pixels across.
    Rgb32* const pixels = buffer.pixels;
    const std::ptrdiff_t stride = buffer.stride;
    const int width = x1 - x0;
    if (width >= 2 && width <= 4) return paintcell<2>(pixels, stride, x0, y0, x1, y1, rgb);
    if (width >= 4 && width <= 8) return paintcell<4>(pixels, stride, x0, y0, x1, y1, rgb);
    if (width >= 8 && width <= 16) return paintcell<8>(pixels, stride, x0, y0, x1, y1, rgb);
    if (width >= 16 && width <= 32) return paintcell<16>(pixels, stride, x0, y0, x1, y1, rgb);
    paintrows(pixels, stride, x0, y0, x1, y1, rgb);
}

void Drawing::markdirty(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) widen(dirtypixelrows[static_cast<std::size_t>(y)], {x0, x1});
    firstdirtyrow = std::min(firstdirtyrow, y0);
    lastdirtyrow = std::max(lastdirtyrow, y1 - 1);
}

void Drawing::fill(float left, float top, float width, float height, Rgb32 rgb) {
    settleclear();  // only cells are tracked
    const PixelSpan across = pixelspan(left, width, scale, buffer.width);
    const PixelSpan down = pixelspan(top, height, scale, buffer.height);
    if (across.empty() || down.empty()) return;
    paint(across.from, down.from, across.to, down.to, rgb);
    markdirty(across.from, down.from, across.to, down.to);
}

// The per-cell path: a run comes here 66,051 times. What was painted is kept by cell row,
// two comparisons a cell; takedirty turns it into pixel rows.
void Drawing::fillcell(int x, int y, Rgb32 rgb) {
    const PixelSpan across = columns[x], down = rows[y];
    if (across.empty() || down.empty()) return;
    painted[y][x] = 1;
    widen(dirtyrows[y], across);
    paint(across.from, down.from, across.to, down.to, rgb);  // last: no registers to keep
}

namespace {

// The pixels of each cell along a side `side` twips long and `limit` pixels across, by the
// arithmetic setpoint and fill use for one cell, so a cell's pixels are the same whichever
// way it is painted; whether the cells leave no pixel of the side uncovered.
bool spancells(std::array<PixelSpan, cloud::cells + 1>& spans, float side, double scale,
               int limit) {
    bool covers = true;
    int coveredto = 0;
    for (int i = 1; i <= cloud::cells; ++i) {
        const cloud::CellSpan cell = cloud::cellspan(side, i);
        spans[i] = pixelspan(cell.start, cell.length, scale, limit);
        if (spans[i].empty()) continue;
        covers = covers && spans[i].from <= coveredto;
        coveredto = std::max(coveredto, spans[i].to);
    }
    return covers && coveredto >= limit;
}

}  // namespace

void Drawing::maketables() {
    const bool across = spancells(columns, grid.width, scale, buffer.width);
    const bool down = spancells(rows, grid.height, scale, buffer.height);
    covers = across && down;
}

void carryover(const PixelBuffer& from, const PixelBuffer& to) {
    if (from.pixels == nullptr || to.pixels == nullptr) return;
    const int width = std::min(from.width, to.width);
    const int height = std::min(from.height, to.height);
    for (int y = 0; y < height; ++y)
        std::copy_n(from.pixels + y * from.stride, width, to.pixels + y * to.stride);
}

void paintall(const PixelBuffer& image, Rgb32 colour) {
    paintrows(image.pixels, image.stride, 0, 0, image.width, image.height, colour);
}

void Drawing::attach(const PixelBuffer& image, double pixelspertwip) {
    clearpending = false;  // settled by the caller, on the image it was meant for
    buffer = image;
    picturewidth = std::min(picturewidth, image.width);
    pictureheight = std::min(pictureheight, image.height);
    scale = pixelspertwip;
    lastdirtyrow = -1;  // the old image's rows are gone
    dirtypixelrows.assign(static_cast<std::size_t>(std::max(image.height, 0)), unpainted);
    handed.rects.reserve(2 * cloud::cells + 2);  // a present's bands, mostly
    forgetdirty();
    maketables();
}

void Drawing::setgrid(cloud::Extent size) {
    grid = size;
    maketables();
}

void Drawing::clear(Rgb32 colour) {
    clearpending = false;
    paintall(buffer, colour);
    picturewidth = buffer.width, pictureheight = buffer.height;
    forgetdirty();  // all beneath the clear
    clearcolour = colour;
}

void Drawing::clearbeneathcells(Rgb32 colour) {
    clearpending = true;
    pendingcolour = colour;
    for (auto& row : painted) row.fill(0);
    picturewidth = buffer.width, pictureheight = buffer.height;
    whole = true;
}

// The clear's colour on every pixel that no cell painted since it was put off covers. A
// pixel row reached by the same cell rows as the one before has the same gaps.
void Drawing::settleclear() {
    if (!clearpending) return;
    clearpending = false;
    const auto everycell = [this] {
        for (int y = 1; y <= cloud::cells; ++y)
            if (std::memchr(&painted[y][1], 0, cloud::cells) != nullptr) return false;
        return true;
    };
    if (covers && everycell()) return;
    int first = 1;  // the first cell row that reaches pixel row y
    int lastfirst = -1, lastend = -1;
    for (int y = 0; y < buffer.height; ++y) {
        while (first <= cloud::cells && (rows[first].empty() || rows[first].to <= y)) ++first;
        int end = first;  // past the last cell row that reaches y
        while (end <= cloud::cells && rows[end].from <= y) ++end;
        if (first != lastfirst || end != lastend) uncovered(first, end);
        lastfirst = first, lastend = end;
        Rgb32* line = buffer.pixels + y * buffer.stride;
        for (const PixelSpan gap : gaps) fillrun(line + gap.from, gap.to - gap.from, pendingcolour);
    }
}

// The pixel columns of a row that no cell painted in cell rows [first, end) covers.
const std::vector<PixelSpan>& Drawing::uncovered(int first, int end) {
    // Columns of cells painted in any of the rows, eight to a word, so that a stretch
    // of columns with none painted is passed at once.
    constexpr int words = (cloud::cells + 1 + 7) / 8;
    std::array<std::uint8_t, words * 8> covered{};
    for (int row = first; row < end; ++row) {
        if (rows[row].empty()) continue;
        for (int x = 1; x <= cloud::cells; ++x) covered[x] |= painted[row][x];
    }
    gaps.clear();
    int from = 0;  // the first pixel column that no painted cell to its left covers
    for (int word = 0; word < words; ++word) {
        std::uint64_t eight;
        std::memcpy(&eight, &covered[word * 8], sizeof eight);
        if (eight == 0) continue;
        for (int x = word * 8; x < word * 8 + 8; ++x) {
            if (covered[x] == 0 || columns[x].empty()) continue;
            if (from < columns[x].from) gaps.push_back({from, columns[x].from});
            from = std::max(from, columns[x].to);
        }
    }
    if (from < buffer.width) gaps.push_back({from, buffer.width});
    return gaps;
}

void Drawing::paintbackground(Rgb32 colour) {
    settleclear();
    paint(picturewidth, 0, buffer.width, pictureheight, colour);   // right of the picture
    paint(0, pictureheight, buffer.width, buffer.height, colour);  // below it
    whole = true;
}

void Drawing::forgetdirty() {
    dirtyrows.fill(unpainted);
    for (int y = std::max(firstdirtyrow, 0); y <= lastdirtyrow; ++y)
        dirtypixelrows[static_cast<std::size_t>(y)] = unpainted;
    firstdirtyrow = std::numeric_limits<int>::max(), lastdirtyrow = -1;
    whole = false;
    clearcolour.reset();
}

// The cell rows' spans go to their pixel rows (where two cell rows share a pixel row, it
// takes both spans and what lies between), and pixel rows with the same span make one
// rectangle.
const PixelRegion& Drawing::takedirty() {
    settleclear();
    handed.rects.clear();
    handedclearcolour.reset();
    if (whole) {
        if (buffer.width > 0 && buffer.height > 0)
            handed.rects.push_back({0, 0, buffer.width, buffer.height});
        forgetdirty();
        return handed;
    }
    for (int y = 1; y <= cloud::cells; ++y) {
        if (dirtyrows[y].empty()) continue;
        markdirty(dirtyrows[y].from, rows[y].from, dirtyrows[y].to, rows[y].to);
        dirtyrows[y] = unpainted;
    }
    for (int y = std::max(firstdirtyrow, 0); y <= lastdirtyrow; ++y) {
        PixelSpan& span = dirtypixelrows[static_cast<std::size_t>(y)];
        if (span.empty()) continue;
        PixelRect* last = handed.rects.empty() ? nullptr : &handed.rects.back();
        if (last != nullptr && last->y1 == y && last->x0 == span.from && last->x1 == span.to)
            last->y1 = y + 1;
        else
            handed.rects.push_back({span.from, y, span.to, y + 1});
        span = unpainted;
    }
    firstdirtyrow = std::numeric_limits<int>::max(), lastdirtyrow = -1;
    handedclearcolour = std::exchange(clearcolour, std::nullopt);
    return handed;
}

}  // namespace core
