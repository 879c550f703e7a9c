#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <set>

#include "cloud/generate.h"
#include "shell/qt/form1.h"
#include "tests/support/drivenclock.h"

namespace {

using shell::Form1;

struct PixelSize {
    int width, height;
};

void PrintTo(const PixelSize& p, std::ostream* os) {
    *os << p.width << "x" << p.height;
}

// The window with its map at a size in pixels, runs paced by a clock the test drives.
struct ShownForm {
    Form1 form;
    testing_support::DrivenClock clock;

    ShownForm(int width, int height) {
        form.program().useclock(clock);
        form.resize(width + 16, height + 16);  // a margin of 8 pixels on every side
        form.show();
        QApplication::processEvents();
    }
    shell::Canvas& map() { return form.map(); }
    core::Map& area() { return form.program().drawingarea(); }
};

// A whole run on the real drawing area at a size in pixels, at the device pixel ratio
// the test process runs with (QT_SCALE_FACTOR): the cells must cover every pixel.
class NoGap : public testing::TestWithParam<PixelSize> {};

TEST_P(NoGap, ARunLeavesNoPixelOfTheBackground) {
    const auto [width, height] = GetParam();
    ShownForm window(width, height);
    ASSERT_EQ(window.map().size(), QSize(width, height));
    window.form.program().random().reseed(20261212);
    window.form.generate();

    const QImage image = window.map().image();
    const qreal ratio = window.map().devicePixelRatioF();
    ASSERT_EQ(image.width(), std::ceil(width * ratio));
    ASSERT_EQ(image.height(), std::ceil(height * ratio));

    // The check means something only if no cell's own colour is the background's.
    const cloud::Cloud& state = window.form.program().cloud();
    const QRgb background = window.map().background().rgb();
    std::set<cloud::Colour> colours;
    for (int x = 1; x <= cloud::cells; ++x)
        for (int y = 1; y <= cloud::cells; ++y)
            colours.insert(cloud::mix(state.highcolour, state.lowcolour, state.grid[x][y]));
    for (cloud::Colour c : colours)
        ASSERT_NE(qRgb(cloud::red(c), cloud::green(c), cloud::blue(c)), background);

    int gaps = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) gaps += line[x] == background;
    }
    EXPECT_EQ(gaps, 0) << "at device pixel ratio " << ratio;
}

INSTANTIATE_TEST_SUITE_P(Sizes, NoGap,
                         testing::Values(PixelSize{370, 351}, PixelSize{257, 257},
                                         PixelSize{256, 258}, PixelSize{513, 301},
                                         PixelSize{1001, 999}, PixelSize{37, 5}, PixelSize{1, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(Canvas, ClearShowsTheBackgroundAndKeepsTheSize) {
    ShownForm window(100, 60);
    window.area().fill(0, 0, 1500, 900, cloud::pack(1, 2, 3));
    EXPECT_NE(window.map().image().pixelColor(5, 5), window.map().background());
    window.area().clear();
    EXPECT_EQ(window.map().image().pixelColor(5, 5), window.map().background());
    EXPECT_EQ(window.form.program().layout().map.width, 1500);
    EXPECT_EQ(window.form.program().layout().map.height, 900);
}

TEST(Canvas, FillPaintsEveryPixelTheRectangleTouchesAndNoMore) {
    ShownForm window(20, 20);
    window.area().clear();
    const qreal ratio = window.map().devicePixelRatioF();
    // Twips 20..50 across and 15..30 down: pixels 1.33..3.33 and 1..2 at ratio 1.
    window.area().fill(20, 15, 30, 15, cloud::pack(255, 0, 0));

    const QImage image = window.map().image();
    const int x0 = static_cast<int>(20 * ratio / 15),
              x1 = static_cast<int>(std::ceil(50 * ratio / 15));
    const int y0 = static_cast<int>(15 * ratio / 15),
              y1 = static_cast<int>(std::ceil(30 * ratio / 15));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            EXPECT_EQ(image.pixel(x, y), inside ? qRgb(255, 0, 0) : window.map().background().rgb())
                << "pixel " << x << ", " << y;
        }
    }
}

TEST(Canvas, KeepsItsPictureWhenItGrowsAndNeverTakesANegativeSize) {
    ShownForm window(10, 10);
    window.area().clear();
    window.area().fill(0, 0, 150, 150, cloud::pack(0, 0, 255));
    window.form.resize(36, 46);  // a map of 20 x 30 pixels
    EXPECT_EQ(window.map().size(), QSize(20, 30));
    EXPECT_EQ(window.map().image().pixel(0, 0), qRgb(0, 0, 255));
    const QImage image = window.map().image();
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), window.map().background());
    window.form.resize(3, 1);  // smaller than the margins
    EXPECT_EQ(window.map().size(), QSize(0, 0));
    window.area().fill(0, 0, 15, 15, cloud::pack(1, 1, 1));  // nothing to paint on, and no harm
}

}  // namespace
