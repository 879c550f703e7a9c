// What the program does with a window's events, whatever the window: resizes refit the map
// and reseed, a new scheme's background shows where no picture is, and clicks wait their
// turn, with none taken after a close request.

#include <gtest/gtest.h>

#include <chrono>

#include "shell/core/program.h"
#include "tests/support/drivenclock.h"

namespace {

using namespace std::chrono_literals;
using testing_support::DrivenClock;
using testing_support::RecordingWindow;

struct Running {
    DrivenClock clock;
    RecordingWindow window{clock};
    core::Program program{window, window};

    Running() {
        program.useclock(clock);
        window.reduced = true;  // runs at full speed
    }
    core::Rgb32 pixel(int x, int y) const {
        const core::PixelBuffer& image = program.image();
        return image.pixels[y * image.stride + x];
    }
};

TEST(Program, EachNewSizeRefitsTheMapReseedsAndTellsTheWindowWhereTheMapGoes) {
    Running running;
    running.program.resized(386, 367, {96, 2});
    const auto first = running.program.random().state();
    ASSERT_EQ(running.window.places.size(), 1u);
    EXPECT_EQ(running.window.places[0], (core::Place{8, 8, 370, 351}));
    EXPECT_EQ(running.program.image().width, 740);
    EXPECT_EQ(running.program.image().height, 702);

    running.program.resized(386, 367, {96, 2});  // heard twice: no change
    EXPECT_EQ(running.window.places.size(), 1u);
    EXPECT_EQ(running.program.random().state(), first);

    running.program.resized(386, 367, {96, 1});  // a new scale is a new layout
    ASSERT_EQ(running.window.places.size(), 2u);
    EXPECT_EQ(running.program.image().width, 370);
    EXPECT_NE(running.program.random().state(), first);
}

TEST(Program, ANewBackgroundShowsWhereNoPictureIsAndAPictureStays) {
    Running running;
    running.program.colourschanged(0xFF102030);
    running.program.resized(40, 40, {96, 1});  // a 24 x 24 map
    EXPECT_EQ(running.pixel(23, 23), 0xFF102030u);

    running.program.colourschanged(0xFF405060);
    EXPECT_EQ(running.pixel(23, 23), 0xFF405060u) << "the empty map kept the old background";
    EXPECT_FALSE(running.window.shown.empty()) << "the new background never reached the screen";

    running.program.generate();
    const core::Rgb32 painted = running.pixel(23, 23);
    running.program.colourschanged(0xFF708090);
    EXPECT_EQ(running.pixel(23, 23), painted) << "the picture took the new background";
}

TEST(Program, ClicksWaitTheirTurnAndNoneIsTakenAfterACloseRequest) {
    Running running;
    core::Program& program = running.program;
    EXPECT_FALSE(program.nextclick()) << "a run with no click";
    EXPECT_TRUE(program.clicked()) << "the first click must ask for runs";
    EXPECT_FALSE(program.clicked()) << "a second waiting click asked again";
    EXPECT_EQ(program.waiting(), 2);

    EXPECT_TRUE(program.nextclick());
    program.closerequested();
    EXPECT_FALSE(program.clicked()) << "a click after the close request was taken";
    EXPECT_EQ(program.waiting(), 1) << "the click before the close request was dropped";
    EXPECT_TRUE(program.nextclick());
    EXPECT_FALSE(program.nextclick());
}

}  // namespace
