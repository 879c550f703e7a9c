// While a run paints, the picture reaches the screen as it goes: the real window, its real
// clock, on Qt's offscreen platform. (How often, on a clock the test drives: the core's
// pacing tests.)

#include <gtest/gtest.h>

#include <QTest>

#include "shell/qt/form1.h"
#include "tests/support/paintcounter.h"

namespace {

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

}  // namespace
