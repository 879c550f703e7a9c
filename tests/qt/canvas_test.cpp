#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>

#include <cmath>
#include <set>
#include <vector>

#include "cloud/generate.h"
#include "shell/qt/form1.h"
#include "tests/support/drivenclock.h"

namespace {

using shell::Form1;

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
};

// The map's image has the map's size in device pixels at the ratio the test process runs
// with (QT_SCALE_FACTOR), rounded up, and a run's cells, laid out at that ratio, cover
// every pixel of it. A window smaller than its margins leaves the map empty and the
// picture waiting. (The cells' pixels at every size and scale are the core's tests.)
TEST(Canvas, TheImageIsTheMapAtTheDevicePixelRatioAndARunCoversIt) {
    const int width = 513, height = 301;  // 641.25 x 376.25 device pixels at 125 %
    ShownForm window(width, height);
    ASSERT_EQ(window.map().size(), QSize(width, height));
    window.form.program().random().reseed(20261212);
    window.form.program().generate();

    const QImage image = window.map().image();
    const qreal ratio = window.map().devicePixelRatioF();
    ASSERT_EQ(image.width(), std::ceil(width * ratio));
    ASSERT_EQ(image.height(), std::ceil(height * ratio));
    EXPECT_EQ(image.devicePixelRatio(), ratio);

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

    const QImage picture = image.copy();
    window.form.resize(3, 1);  // smaller than the margins
    EXPECT_EQ(window.map().size(), QSize(0, 0));
    EXPECT_EQ(window.map().image(), picture) << "the picture did not wait for the map";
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
