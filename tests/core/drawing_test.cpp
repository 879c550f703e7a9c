// The drawing core that both windows paint through: rectangles in twips to device
// pixels, at the resolutions of screens that scale, and when a run's picture is due on
// the screen.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "cloud/generate.h"
#include "shell/core/drawing.h"
#include "shell/core/random.h"
#include "shell/core/twips.h"

namespace {

using core::Rgb32;

// An image the test owns, painted through the core as a window's drawing area does.
struct Area {
    std::vector<Rgb32> pixels;
    core::Drawing drawing;
    int dpi;

    Area(int width, int height, int dpi, int stride = 0)
        : pixels(static_cast<std::size_t>(std::max(stride, width)) * height), dpi(dpi) {
        drawing.attach({pixels.data(), std::max(stride, width), width, height},
                       core::pixelspertwip(dpi), {});
    }
    Rgb32 at(int x, int y) const { return pixels[y * drawing.image().stride + x]; }

    // The drawing area's operations, so that a whole run can paint here.
    cloud::Extent extent() const {
        return {core::totwips(drawing.image().width, dpi),
                core::totwips(drawing.image().height, dpi)};
    }
    void clear() { drawing.clear(background); }
    void fill(float left, float top, float width, float height, cloud::Colour colour) {
        drawing.fill(left, top, width, height, core::torgb32(colour));
    }
    static constexpr Rgb32 background = 0xFF123456u;
};

const int screendpis[] = {96, 120, 144, 192};  // 100 %, 125 %, 150 % and 200 %

// Every rectangle of 1 to 17 pixels across and 1 to 9 down (cells up to 16 pixels across
// take paths of their own), at a few offsets including the image's right and bottom
// edges, over pixels painted before, with a stride wider than the image.
class FillAtDpi : public testing::TestWithParam<int> {};

TEST_P(FillAtDpi, CoversExactlyTheRectangleAtEverySmallSize) {
    const int dpi = GetParam();
    const int width = 40, height = 20;
    Area area(width, height, dpi, 43);
    const Rgb32 under = core::torgb32(cloud::pack(1, 2, 3));
    const Rgb32 mark = core::torgb32(cloud::pack(200, 10, 90));
    // Twips that land on the pixel grid, so that the rectangle is [x0, x0 + w) exactly.
    const auto twips = [dpi](int pixels) { return core::totwips(pixels, dpi); };
    for (int w = 1; w <= 17; ++w) {
        for (int h = 1; h <= 9; ++h) {
            for (const auto& [x0, y0] : {std::pair{0, 0}, {5, 7}, {width - w, height - h}}) {
                area.drawing.fill(0, 0, twips(width), twips(height), under);
                area.drawing.fill(twips(x0), twips(y0), twips(w), twips(h), mark);
                int wrong = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                        wrong += area.at(x, y) != (inside ? mark : under);
                    }
                EXPECT_EQ(wrong, 0) << w << "x" << h << " at " << x0 << ", " << y0;
            }
        }
    }
}

// The pixels [x0, x1) x [y0, y1) that twips 20 to 50 across and 15 to 30 down touch: at
// 96 dpi 1.33 to 3.33 and 1 to 2, at 120 dpi 1.67 to 4.17 and 1.25 to 2.5, at 144 dpi 2 to
// 5 and 1.5 to 3, at 192 dpi 2.67 to 6.67 and 2 to 4.
const std::map<int, core::PixelRect> touched = {
    {96, {1, 1, 4, 2}}, {120, {1, 1, 5, 3}}, {144, {2, 1, 5, 3}}, {192, {2, 2, 7, 4}}};

TEST_P(FillAtDpi, TakesEveryPixelARectangleOffTheGridTouches) {
    const int dpi = GetParam();
    Area area(30, 30, dpi);
    area.clear();
    // Partly covered pixels count.
    area.drawing.fill(20, 15, 30, 15, 0xFFFF0000u);
    const auto [x0, y0, x1, y1] = touched.at(dpi);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            EXPECT_EQ(area.at(x, y), inside ? 0xFFFF0000u : Area::background) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, FillAtDpi, testing::ValuesIn(screendpis),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

struct RunSize {
    int width, height, dpi;
};

void PrintTo(const RunSize& p, std::ostream* os) {
    *os << p.width << "x" << p.height << " at " << p.dpi << " dpi";
}

// A whole run over an area of any size on any screen leaves no pixel of the background.
class NoGap : public testing::TestWithParam<RunSize> {};

TEST_P(NoGap, ARunLeavesNoPixelOfTheBackground) {
    const auto [width, height, dpi] = GetParam();
    Area area(width, height, dpi);
    auto state = std::make_unique<cloud::Cloud>();
    core::Random random;
    random.reseed(20261212);

    cloud::generate(*state, area, random);

    // The check means something only if no cell's own colour is the background's.
    std::set<Rgb32> colours;
    for (int x = 1; x <= cloud::cells; ++x)
        for (int y = 1; y <= cloud::cells; ++y)
            colours.insert(
                core::torgb32(cloud::mix(state->highcolour, state->lowcolour, state->grid[x][y])));
    ASSERT_EQ(colours.count(Area::background), 0u);

    int gaps = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) gaps += area.at(x, y) == Area::background;
    EXPECT_EQ(gaps, 0);
    // Below 257 pixels a corner pixel is shared with the next cell, painted later.
    if (width >= cloud::cells && height >= cloud::cells) {
        EXPECT_EQ(area.at(0, 0), core::torgb32(cloud::mix(state->highcolour, state->lowcolour,
                                                          state->grid[1][1])));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NoGap,
                         testing::Values(RunSize{370, 351, 96}, RunSize{257, 257, 96},
                                         RunSize{256, 258, 96}, RunSize{1, 1, 96},
                                         RunSize{37, 5, 96}, RunSize{463, 439, 120},
                                         RunSize{555, 527, 144}, RunSize{740, 702, 192},
                                         RunSize{1001, 999, 120}, RunSize{513, 301, 144}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "at" +
                                    std::to_string(info.param.dpi);
                         });

// A region's rectangles as {x0, y0, x1, y1} each, top to bottom.
std::vector<std::vector<int>> rectsof(const core::PixelRegion& region) {
    std::vector<std::vector<int>> rects;
    for (const core::PixelRect& r : region.rects) rects.push_back({r.x0, r.y0, r.x1, r.y1});
    return rects;
}

TEST(Drawing, KeepsTrackOfWhatWasPaintedSinceItWasLastShown) {
    Area area(100, 100, 96);
    area.clear();
    area.drawing.fill(150, 300, 15, 15, 0);  // pixel (10, 20)
    const core::Update first = area.drawing.takedirty();
    EXPECT_EQ(rectsof(first.region), (std::vector<std::vector<int>>{{10, 20, 11, 21}}))
        << "after a clear, only what was painted over it";
    EXPECT_EQ(first.cleared, std::optional<Rgb32>(Area::background))
        << "the clear is handed as its colour";
    const core::Update second = area.drawing.takedirty();
    EXPECT_TRUE(second.region.empty());
    EXPECT_FALSE(second.cleared) << "a clear is handed once";
    area.drawing.fill(150, 300, 15, 15, 0);  // pixel (10, 20)
    area.drawing.fill(600, 75, 30, 30, 0);   // pixels (40..41, 5..6)
    EXPECT_EQ(rectsof(area.drawing.takedirty().region),
              (std::vector<std::vector<int>>{{40, 5, 42, 7}, {10, 20, 11, 21}}))
        << "only what was painted, not the box around both";
    area.drawing.fill(3000, 3000, 15, 15, 0);  // outside the image: nothing painted
    EXPECT_TRUE(area.drawing.takedirty().region.empty());
}

// A present hands a clear's colour, for the view to fill, only where it shows the cells
// over it: a put-off clear or a new background goes as the whole image.
TEST(Drawing, APresentHandsTheClearWhereOnlyTheCellsOverItAreShown) {
    using Steps = void (*)(core::Drawing&);
    struct Case {
        const char* name;
        Steps steps;
        std::vector<std::vector<int>> rects;
        std::optional<Rgb32> cleared;
    };
    const Case cases[] = {
        {"a clear, then a pixel",
         [](core::Drawing& d) { d.clear(1), d.fill(15, 30, 15, 15, 9); },
         {{1, 2, 2, 3}},
         1u},
        {"a clear, then a new background",
         [](core::Drawing& d) { d.clear(1), d.paintbackground(2); },
         {{0, 0, 10, 10}},
         {}},
        {"a clear put off", [](core::Drawing& d) { d.clearbeneathcells(1); }, {{0, 0, 10, 10}}, {}},
        {"a clear put off, then a clear",
         [](core::Drawing& d) { d.clearbeneathcells(1), d.clear(3); },
         {},
         3u},
        {"a clear, then a clear put off",
         [](core::Drawing& d) { d.clear(3), d.clearbeneathcells(1); },
         {{0, 0, 10, 10}},
         {}},
    };
    for (const Case& c : cases) {
        Area area(10, 10, 96);
        area.drawing.takedirty();
        c.steps(area.drawing);
        const core::Update& update = area.drawing.takedirty();
        EXPECT_EQ(rectsof(update.region), c.rects) << c.name;
        EXPECT_EQ(update.cleared, c.cleared) << c.name;
    }
}

TEST(Drawing, AnAreaThatChangesSizeKeepsWhatTheyShare) {
    std::vector<Rgb32> before(4 * 3), after(2 * 5, 7);
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<Rgb32>(i);
    core::carryover({before.data(), 4, 4, 3}, {after.data(), 2, 2, 5});
    EXPECT_EQ(after, std::vector<Rgb32>({0, 1, 4, 5, 8, 9, 7, 7, 7, 7}));
}

TEST(Drawing, ANewBackgroundShowsWhereNoPictureIsAndAPictureStays) {
    std::vector<Rgb32> small(4 * 3), large(6 * 5);
    core::Drawing drawing;
    drawing.attach({small.data(), 4, 4, 3}, core::pixelspertwip(96), {});
    drawing.paintbackground(1);
    EXPECT_EQ(small, std::vector<Rgb32>(12, 1)) << "an area never painted";

    drawing.clear(2);  // a run's picture covers it all
    drawing.fill(0, 0, 15, 15, 0xFF000009u);
    drawing.paintbackground(3);
    EXPECT_EQ(small[0], 0xFF000009u);
    EXPECT_EQ(small[11], 2u) << "the picture's own background was painted over";

    core::carryover({small.data(), 4, 4, 3}, {large.data(), 6, 6, 5});  // the area grows
    drawing.attach({large.data(), 6, 6, 5}, core::pixelspertwip(96), {});
    drawing.paintbackground(4);
    EXPECT_EQ(large[0], 0xFF000009u);
    EXPECT_EQ(large[2 * 6 + 3], 2u);
    EXPECT_EQ(large[2 * 6 + 4], 4u) << "right of the picture";
    EXPECT_EQ(large[3 * 6 + 0], 4u) << "below the picture";
    EXPECT_EQ(large[4 * 6 + 5], 4u);
}

}  // namespace
