// The window through a random sequence of client sizes, 0 to 8,000 pixels each way, with a
// run after each: the drawing area always fits inside the margins and is never negative, and
// every run paints a whole picture on whatever size the area has.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "cloud/cloud.h"
#include "shell/core/drawing.h"
#include "shell/core/layout.h"
#include "shell/qt/form1.h"
#include "tests/support/drivenclock.h"
#include "tests/support/inrange.h"
#include "tests/support/picture.h"

namespace {

constexpr int margin = core::topixels(core::mapmargin);  // on every side of the drawing area
constexpr int largest = 8000;                            // pixels of client area each way
constexpr unsigned seed = 2026;  // a fixed sequence, the same in every run of the test
constexpr int randomsizes = 40;

std::vector<std::pair<int, int>> clientsizes() {
    std::vector<std::pair<int, int>> sizes = {
        {0, 0},   {1, 1},       {0, 1},       {1, 0},       {16, 16},
        {17, 17}, {largest, 0}, {0, largest}, {1, largest}, {largest, largest}};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> any(0, largest);
    std::uniform_int_distribution<int> small(0, 3 * margin);  // around the margins' edge
    for (int i = 0; i < randomsizes; ++i) {
        const bool tiny = i % 4 == 0;
        sizes.emplace_back(tiny ? small(random) : any(random), any(random));
        if (i % 4 == 2) std::swap(sizes.back().first, sizes.back().second);
    }
    std::shuffle(sizes.begin(), sizes.end(), random);
    return sizes;
}

}  // namespace

TEST(Sizes, RandomClientSizesWithRunsBetween) {
    // Paced by a clock that never waits: the runs are those of the window, at full speed.
    testing_support::DrivenClock clock;
    shell::Form1 form(clock);
    form.show();

    int runs = 0;
    for (const auto& [width, height] : clientsizes()) {
        SCOPED_TRACE(testing::Message() << "client " << width << " x " << height);
        form.resize(width, height);
        QApplication::processEvents();

        EXPECT_EQ(form.size(), QSize(width, height));
        const shell::Canvas& map = form.map();
        const int expectedwidth = std::max(form.width() - 2 * margin, 0);
        const int expectedheight = std::max(form.height() - 2 * margin, 0);
        ASSERT_GE(map.width(), 0);
        ASSERT_GE(map.height(), 0);
        EXPECT_EQ(map.width(), expectedwidth);
        EXPECT_EQ(map.height(), expectedheight);
        EXPECT_EQ(map.pos(), QPoint(margin, margin));

        form.program().generate();
        QApplication::processEvents();
        ASSERT_EQ(form.program().runs(), ++runs);

        // The run painted the area's whole current size, gap-free, from its own two colours.
        const cloud::Cloud& state = form.program().cloud();
        if (map.width() > 0 && map.height() > 0) {
            ASSERT_EQ(map.image().size(), map.size() * map.devicePixelRatio());
            EXPECT_TRUE(testing_support::nobackgroundleft(form.program().image(), state,
                                                          map.background().rgb()));
        }
        // Below 257 pixels a corner pixel is shared with a cell painted later.
        if (map.width() >= cloud::cells && map.height() >= cloud::cells) {
            const QImage& image = map.image();
            const int right = image.width() - 1, bottom = image.height() - 1;
            const bool topleft =
                state.grid[cloud::cells][cloud::cells] == 255;  // drawn corners stay below
            const QRgb low = image.pixel(0, topleft ? 0 : bottom);
            const QRgb high = image.pixel(right, topleft ? bottom : 0);
            EXPECT_EQ(low, core::torgb32(state.lowcolour));
            EXPECT_EQ(high, core::torgb32(state.highcolour));
        }
        ASSERT_TRUE(testing_support::valuesinrange(state));
    }
    std::printf("sizes: %d client sizes from 0 x 0 to %d x %d, %d runs, all whole\n", runs, largest,
                largest, form.program().runs());
}
