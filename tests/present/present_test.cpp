// While a run paints, the picture reaches the screen once a display frame, and never more
// often: the real window, its real clock, on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <chrono>

#include "shell/qt/form1.h"
#include "tests/support/paintcounter.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PaintCounter;

class Presents : public testing::Test {
  protected:
    void SetUp() override {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.map().installEventFilter(&counter);
    }

    shell::Form1 form;
    PaintCounter counter;
};

TEST_F(Presents, ARunThatOutlastsAFramePresentsBeforeItEnds) {
    form.program().generate();
    const int seenduring = counter.paints;
    // Every present but the last, which shows the finished picture, came during the run.
    EXPECT_GE(seenduring, 2) << "nothing reached the screen during the run";
}

TEST_F(Presents, NeverMoreThanOncePerFrame) {
    QElapsedTimer elapsed;
    elapsed.start();
    form.program().generate();
    const auto took = std::chrono::nanoseconds(elapsed.nsecsElapsed());
    const auto frame = core::frameat(form.screen()->refreshRate());
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, took / frame + 1);
}

}  // namespace
