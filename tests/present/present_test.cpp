// While a run paints, the picture reaches the screen at most once per display frame
// (16 ms) and at least once a frame has passed: the drawing area only looks at the clock
// every few hundred fills, so these tests paint long enough for it to look.

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <thread>

#include "shell/qt/canvas.h"
#include "tests/support/paintcounter.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using testing_support::PaintCounter;

class Presents : public testing::Test {
  protected:
    void SetUp() override {
        map.resize(200, 100);
        map.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
        map.installEventFilter(&counter);
    }

    // Fills cells one after another, as a run does, cycling over a 257 x 257 grid.
    void paint(int fills) {
        const cloud::Extent size = map.extent();
        const float w = size.width / 257, h = size.height / 257;
        for (int i = 0; i < fills; ++i, ++cell)
            map.fill(static_cast<float>(cell % 257) * w, static_cast<float>(cell / 257 % 257) * h,
                     w, h, static_cast<cloud::Colour>(cell));
    }

    shell::Canvas map{nullptr};
    PaintCounter counter;
    int cell = 0;
};

TEST_F(Presents, ARunThatOutlastsAFramePresentsBeforeItEnds) {
    map.clear();
    paint(100);
    std::this_thread::sleep_for(20ms);
    paint(1000);
    EXPECT_GE(counter.paints, 1) << "nothing reached the screen during a 20 ms run";
}

TEST_F(Presents, NeverMoreThanOncePerFrame) {
    const auto start = Clock::now();
    map.clear();
    while (Clock::now() - start < 100ms) paint(64);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, elapsed / 16ms + 1);
}

}  // namespace
