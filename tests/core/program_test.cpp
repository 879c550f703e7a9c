// What the program does with a window's events, whatever the window: resizes refit the map
// and reseed, a new scheme's background shows where no picture is, and a click counts where
// the map was when it came, waits for its run until the window calls back, and is not
// taken after a close request.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "shell/core/program.h"
#include "tests/support/drivenclock.h"
#include "tests/support/named.h"

namespace {

using testing_support::PrintTo;

using namespace std::chrono_literals;
using testing_support::DrivenClock;
using testing_support::RecordingWindow;

// The program in a window that records what the core asked of it, and the size of the map
// each run painted.
struct Running : core::RunObserver {
    DrivenClock clock;
    RecordingWindow window{clock};
    core::Program program{window, window, clock};
    std::vector<int> runwidths;  // the map's width in pixels at each run's start
    int begun = 0, ended = 0;

    Running() {
        window.reduced = true;  // runs at full speed
        program.observe(*this);
    }
    void runbegins(const core::Program& running) override {
        ++begun;
        runwidths.push_back(running.layout().imagewidth);
    }
    void runended(const core::Program&) override { ++ended; }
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

TEST(Program, TheFirstLayoutTakesTheWindowsBackgroundAndANewOneShowsWhereNoPictureIs) {
    Running running;
    running.window.backgroundcolour = 0xFF102030;
    running.program.resized(40, 40, {96, 1});  // a 24 x 24 map
    EXPECT_EQ(running.pixel(0, 0), 0xFF102030u) << "the map started without the background";
    EXPECT_EQ(running.pixel(23, 23), 0xFF102030u);

    running.window.backgroundcolour = 0xFF405060;
    running.program.colourschanged();
    EXPECT_EQ(running.pixel(23, 23), 0xFF405060u) << "the empty map kept the old background";
    EXPECT_FALSE(running.window.shown.empty()) << "the new background never reached the screen";

    running.program.generate();
    const core::Rgb32 painted = running.pixel(23, 23);
    running.window.backgroundcolour = 0xFF708090;
    running.program.colourschanged();
    EXPECT_EQ(running.pixel(23, 23), painted) << "the picture took the new background";
}

TEST(Program, ARunIsToldToItsObserversAsItBeginsAndEnds) {
    Running running;
    running.program.resized(40, 40, {96, 1});
    running.program.generate();
    EXPECT_EQ(running.begun, 1);
    EXPECT_EQ(running.ended, 1);
    EXPECT_EQ(running.program.runs(), 1);
}

// One event of a window, in the order it came: a resize of the client area, a press, a
// release, a click (both at one point), the map's action, the window's call for a run it
// was asked for, a close request.
struct Event {
    enum Kind { resize, press, release, click, action, answer, close } kind;
    int x = 0, y = 0;  // the new size, or the point in the window's units
};

struct Sequence {
    const char* name;
    std::vector<Event> events;
    std::vector<int> runwidths;  // the map's width, in pixels, as each run began
    int stillasked;              // calls for a run the window still owes at the end
};

using E = Event;
// The window's first size, 386 x 367, puts the map at (8, 8), 370 x 351.
// A row a sequence: its name on a line and the rest on the next (two where the events are
// many).
// clang-format off
const Sequence sequences[] = {
    {"a click on the map waits for the window's call", {{E::click, 50, 50}}, {}, 1},
    {"a click's run comes with the call", {{E::click, 50, 50}, {E::answer}}, {370}, 0},
    {"clicks in the margin or outside the window are none",
     {{E::click, 4, 50}, {E::click, 50, 4}, {E::click, 378, 50}, {E::click, 50, 359},
      {E::click, -1, -1}, {E::click, 400, 400}}, {}, 0},
    {"the map's edges are on it",
     {{E::click, 8, 8}, {E::answer}, {E::click, 377, 358}, {E::answer}}, {370, 370}, 0},
    {"a press and its release must both be on the map",
     {{E::press, 50, 50}, {E::release, 4, 50}, {E::press, 4, 50}, {E::release, 50, 50},
      {E::release, 50, 50}}, {}, 0},
    {"a press on the map, released on it, is a click",
     {{E::press, 50, 50}, {E::release, 300, 300}, {E::answer}}, {370}, 0},
    // The Qt window's end-to-end sequences: resize, click, resize while a run paints.
    {"grow then trim: the run paints at the final size",
     {{E::click, 193, 183}, {E::resize, 2000, 2000}, {E::click, 1000, 1000},
      {E::resize, 2000, 1990}, {E::answer}, {E::answer}}, {1984, 1984}, 0},
    {"shrink then trim",
     {{E::resize, 2000, 2000}, {E::click, 1000, 1000}, {E::resize, 300, 300}, {E::click, 150, 150},
      {E::resize, 300, 290}, {E::answer}, {E::answer}}, {284, 284}, 0},
    {"grow then back: the click counts at the size it came at",
     {{E::click, 193, 183}, {E::resize, 1200, 1000}, {E::click, 1000, 900}, {E::resize, 386, 367},
      {E::answer}, {E::answer}}, {370, 370}, 0},
    {"a click beyond the map at its size then is none, though a later size covers it",
     {{E::resize, 300, 300}, {E::click, 1000, 900}, {E::resize, 1200, 1000}}, {}, 0},
    {"a minimised window's map takes no click",
     {{E::resize, 3, 1}, {E::click, 1, 0}, {E::action}, {E::answer}}, {0}, 0},
    {"a burst: one call asked for all, one run a call, asked again while clicks wait",
     {{E::click, 50, 50}, {E::click, 60, 60}, {E::click, 70, 70}, {E::answer}}, {370}, 1},
    {"a burst's runs, each at the size the window has by its call",
     {{E::click, 50, 50}, {E::click, 60, 60}, {E::answer}, {E::resize, 500, 500},
      {E::answer}}, {370, 484}, 0},
    {"the map's action is a click on it", {{E::action}, {E::answer}}, {370}, 0},
    {"a close runs the clicks that wait",
     {{E::click, 50, 50}, {E::click, 60, 60}, {E::action}, {E::close}}, {370, 370, 370}, 1},
    {"no click after a close is taken",
     {{E::click, 50, 50}, {E::close}, {E::click, 50, 50}, {E::action}, {E::answer}}, {370}, 0},
    {"a close with nothing waiting runs nothing",
     {{E::click, 50, 50}, {E::answer}, {E::close}, {E::click, 60, 60}}, {370}, 0},
};
// clang-format on

class Rules : public testing::TestWithParam<Sequence> {};

TEST_P(Rules, ClicksCountWhereTheMapWasAndRunOneACall) {
    const Sequence& sequence = GetParam();
    Running running;
    core::Program& program = running.program;
    program.resized(386, 367, {96, 1});
    for (const Event& event : sequence.events) {
        switch (event.kind) {
            case Event::resize:
                program.resized(event.x, event.y, {96, 1});
                break;
            case Event::press:
                program.pressed(event.x, event.y);
                break;
            case Event::release:
                program.released(event.x, event.y);
                break;
            case Event::click:
                program.clicked(event.x, event.y);
                break;
            case Event::action:
                program.activated();
                break;
            case Event::close:
                program.askedtoclose();
                break;
            case Event::answer:
                // A window calls only when asked; a test that calls without is wrong.
                ASSERT_GT(running.window.asked, 0) << "a call for a run nobody asked for";
                --running.window.asked;
                program.run();
                break;
        }
    }
    EXPECT_EQ(running.runwidths, sequence.runwidths);
    EXPECT_EQ(running.window.asked, sequence.stillasked);
    EXPECT_EQ(program.runs(), static_cast<int>(sequence.runwidths.size()));
}

std::string named(const testing::TestParamInfo<Sequence>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Program, Rules, testing::ValuesIn(sequences), named);

}  // namespace
