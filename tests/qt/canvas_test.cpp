#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

#include "cloud/generate.h"
#include "shell/core/drawing.h"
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
    testing_support::DrivenClock clock;
    Form1 form{clock};

    ShownForm(int width, int height) {
        const int margin = core::topixels(core::mapmargin);  // on every side
        form.resize(width + 2 * margin, height + 2 * margin);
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
    window.form.program().generate();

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
    for (cloud::Colour c : colours) ASSERT_NE(core::torgb32(c), background);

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

// The device pixels [x0, x1) x [y0, y1) that twips 20 to 50 across and 15 to 30 down
// touch at the device pixel ratios the tests run at (QT_SCALE_FACTOR): at 1, pixels 1.33 to
// 3.33 and 1 to 2; at 1.25, 1.67 to 4.17 and 1.25 to 2.5; at 2, 2.67 to 6.67 and 2 to 4.
struct Touched {
    qreal ratio;
    core::PixelRect pixels;
};
constexpr Touched touched[] = {{1, {1, 1, 4, 2}}, {1.25, {1, 1, 5, 3}}, {2, {2, 2, 7, 4}}};

TEST(Canvas, FillPaintsEveryPixelTheRectangleTouchesAndNoMore) {
    ShownForm window(20, 20);
    window.area().clear();
    const qreal ratio = window.map().devicePixelRatioF();
    window.area().fill(20, 15, 30, 15, cloud::pack(255, 0, 0));

    const auto expected = std::find_if(std::begin(touched), std::end(touched),
                                       [ratio](const Touched& t) { return t.ratio == ratio; });
    ASSERT_NE(expected, std::end(touched)) << "no pixels written out for ratio " << ratio;
    const auto [x0, y0, x1, y1] = expected->pixels;
    const QImage image = window.map().image();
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
    // The picture waits, whole, for the map to come back; a fill meanwhile touches only its
    // own pixel.
    window.area().fill(0, 0, 15, 15, cloud::pack(1, 1, 1));
    EXPECT_EQ(window.map().image().size(), QSize(20, 30));
    window.form.resize(36, 46);
    EXPECT_EQ(window.map().image().pixel(0, 0), qRgb(1, 1, 1));
    EXPECT_EQ(window.map().image().pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(window.map().image().pixelColor(19, 29), window.map().background());
}

// What reaches the map's paintEvent: the region it is to repaint.
class PaintRegions : public QObject {
  public:
    std::vector<QRegion> regions;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

TEST(Canvas, APresentRepaintsItsBandsAndNothingElse) {
    ShownForm window(100, 60);
    ASSERT_EQ(window.map().devicePixelRatioF(), 1);
    PaintRegions painted;
    window.map().installEventFilter(&painted);
    core::PixelRegion bands;
    bands.rects = {{40, 5, 42, 7}, {10, 20, 11, 21}, {3, 21, 97, 30}};
    window.map().present(bands);
    ASSERT_EQ(painted.regions.size(), 1u) << "one paint, at once";
    QRegion expected;
    expected.setRects(std::vector<QRect>{{40, 5, 2, 2}, {10, 20, 1, 1}, {3, 21, 94, 9}}.data(), 3);
    EXPECT_EQ(painted.regions.front(), expected);
}

}  // namespace
