// A run's pacing, on a clock the test drives: when each cell may be painted, when the
// picture goes to the screen, and when the run sleeps.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "cloud/cloud.h"
#include "shell/core/map.h"
#include "shell/core/program.h"
#include "shell/core/twips.h"
#include "tests/support/drivenclock.h"

namespace {

using namespace std::chrono_literals;
using core::Clock;
using testing_support::DrivenClock;
using testing_support::RecordingWindow;

constexpr int paintings = cloud::paintingsperrun;

// A map of 257 x 257 pixels that the test paints cell by cell as a run does, noting
// the clock's time as each cell is painted.
struct PacedRun {
    DrivenClock clock;
    RecordingWindow window{clock};
    core::Map map{window, window, clock};
    std::vector<Clock::time_point> painted;
    Clock::time_point start;

    PacedRun() {
        map.resize({core::totwips(257), core::totwips(257)}, 257, 257, core::pixelspertwip(96));
        clock.at += 1s;  // a run starts at some time after the last present
    }

    void run() {
        start = clock.at + clock.perlook;  // the clear's own look at the clock
        map.clear();
        const float cell = core::totwips(1);
        for (int k = 0; k < paintings; ++k) {
            map.fill(static_cast<float>(k % 257) * cell, static_cast<float>(k / 257 % 257) * cell,
                     cell, cell, static_cast<cloud::Colour>(k));
            painted.push_back(clock.at);
        }
        map.finish();
    }
    Clock::duration frame() const {
        return std::chrono::duration_cast<Clock::duration>(1s / window.hertz);
    }
};

TEST(Pacing, NoCellIsPaintedBeforeItsShareOfTheGrowthTime) {
    PacedRun paced;
    paced.run();
    for (int k = 0; k < paintings; ++k) {
        const double due = std::chrono::duration<double>(core::growth).count() * k / paintings;
        const double at = std::chrono::duration<double>(paced.painted[k] - paced.start).count();
        ASSERT_GE(at, due) << "cell " << k << " was painted early";
    }
    // Never much later either: a run ahead of its schedule catches up within a frame.
    for (int k = 0; k < paintings; ++k) {
        const auto due = paced.start + core::growth * k / paintings;
        ASSERT_LE(paced.painted[k] - due, paced.frame()) << "cell " << k << " was painted late";
    }
    const auto took = paced.window.presents.back() - paced.start;
    EXPECT_GE(took, core::growth);
    EXPECT_LE(took, core::growth + paced.frame());
}

// The same rule at the display rates a platform may report, and at none.
class PresentsAtRate : public testing::TestWithParam<double> {};

TEST_P(PresentsAtRate, OncePerFrameAndNeverMoreOften) {
    PacedRun paced;
    paced.window.hertz = GetParam();
    const Clock::duration frame = core::frameat(GetParam());
    paced.run();

    const auto& presents = paced.window.presents;
    ASSERT_GE(presents.size(), 2u);
    for (std::size_t i = 1; i < presents.size(); ++i) {
        EXPECT_GE(presents[i] - presents[i - 1], frame) << "two presents within a frame";
        EXPECT_LE(presents[i] - presents[i - 1], 2 * frame) << "a frame went by unshown";
    }
    const double frames = std::chrono::duration<double>(core::growth) / frame;
    EXPECT_GE(static_cast<double>(presents.size()), frames);
    EXPECT_LE(static_cast<double>(presents.size()), frames + 2);
    // Every sleep ends on the next frame, or later when the next cell is due later.
    EXPECT_GT(paced.clock.sleeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, PresentsAtRate, testing::Values(60.0, 144.0, 30.0, 0.0),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param)) + "Hz";
                         });

TEST(Pacing, ARunSlowerThanItsScheduleNeverWaits) {
    PacedRun paced;
    paced.clock.perlook = 10ms;  // the painting between two looks at the clock takes 10 ms
    paced.run();
    EXPECT_EQ(paced.clock.sleeps, 0) << "a run behind its schedule slept";
    const auto took = paced.painted.back() - paced.start;
    EXPECT_GT(took, core::growth) << "the test's run was not slower than the schedule";

    // It still shows its picture once a frame as it goes, and no more often; the finished
    // picture at once.
    const auto& presents = paced.window.presents;
    EXPECT_EQ(presents.back(), paced.painted.back() + paced.clock.perlook);
    for (std::size_t i = 1; i + 1 < presents.size(); ++i) {
        EXPECT_GE(presents[i] - presents[i - 1], paced.frame());
        EXPECT_LE(presents[i] - presents[i - 1], paced.frame() + paced.clock.perlook);
    }
}

TEST(Pacing, ReducedAnimationPaintsAtOnce) {
    PacedRun paced;
    paced.window.reduced = true;
    paced.run();
    EXPECT_EQ(paced.clock.sleeps, 0);
    EXPECT_EQ(paced.painted.back(), paced.start) << "the run waited for a schedule";
    ASSERT_EQ(paced.window.presents.size(), 1u) << "one present, of the whole picture";
    const core::PixelRect whole = paced.window.shown.back().bounds();
    EXPECT_EQ(whole.x1 - whole.x0, 257);
    EXPECT_EQ(whole.y1 - whole.y0, 257);
}

TEST(Pacing, TheSettingIsReadAtEveryRun) {
    PacedRun paced;
    paced.window.reduced = true;
    paced.run();
    EXPECT_EQ(paced.clock.sleeps, 0);
    paced.window.reduced = false;  // turned back on between two clicks
    paced.painted.clear();
    paced.run();
    EXPECT_GT(paced.clock.sleeps, 0);
    EXPECT_GE(paced.painted.back() - paced.start, core::growth * (paintings - 1) / paintings);
}

// The frame at a display's rate, and 60 Hz where the rate is no display's.
TEST(Pacing, FrameAtTheDisplaysRate) {
    const std::pair<double, Clock::duration> rates[] = {
        {60, 16666666ns}, {144, 6944444ns}, {0, 16666666ns}, {-1, 16666666ns}, {1e9, 16666666ns}};
    for (const auto& [hertz, frame] : rates) {
        EXPECT_NEAR(static_cast<double>(core::frameat(hertz).count()),
                    static_cast<double>(frame.count()), 1)
            << hertz << " Hz";
    }
}

// The clock the windows pace runs by: the steady clock's time, in nanoseconds, and a sleep
// that does not end before the time asked.
TEST(Pacing, TheSteadyClockIsTheSystemsAndSleepsUntilTheTimeAsked) {
    core::SteadyClock clock;
    const auto before = std::chrono::steady_clock::now();
    const Clock::time_point now = clock.now();
    const auto after = std::chrono::steady_clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);

    const Clock::time_point until = clock.now() + 3ms;
    clock.sleepuntil(until);
    EXPECT_GE(std::chrono::steady_clock::now(), until);
    EXPECT_GE(clock.now(), until);
}

// The program's whole run on the driven clock: the same pictures, paced.
TEST(Pacing, AProgramRunPaintsEveryCellOnSchedule) {
    DrivenClock clock;
    RecordingWindow window{clock};
    core::Program program{window, window, clock};
    program.resized(386, 367, {96, 1});
    clock.at += 1s;
    const auto start = clock.at;
    program.random().reseed(20261212);
    program.generate();
    EXPECT_EQ(program.runs(), 1);
    EXPECT_GE(window.presents.back() - start, core::growth);
    EXPECT_GE(window.presents.size(), 30u);
}

}  // namespace
