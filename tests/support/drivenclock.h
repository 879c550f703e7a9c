#pragma once

#include <vector>

#include "shell/core/pacing.h"
#include "shell/core/window.h"

namespace testing_support {

// A clock the test drives: time passes only by `perlook` at each reading, as if work took
// that long between two looks, and by sleeping, which returns at once at the time asked.
class DrivenClock : public core::Clock {
  public:
    time_point now() override { return at += perlook; }
    void sleepuntil(time_point when) override {
        ++sleeps;
        if (when > at) at = when;
    }

    time_point at{};
    duration perlook{};
    int sleeps = 0;
};

// A window, map widget and all, that records where the core put the map, when it
// presented and how often it asked for a run, and says what the test sets.
class RecordingWindow : public core::Window, public core::MapView {
  public:
    explicit RecordingWindow(DrivenClock& clock) : clock(clock) {}
    void placemap(const core::Layout& layout) override { places.push_back(layout.place); }
    void present(const core::PixelRegion& pixels) override {
        presents.push_back(clock.at);
        shown.push_back(pixels);
    }
    void askforrun() override { ++asked; }
    core::Rgb32 background() override { return backgroundcolour; }
    bool animationsoff() override { return reduced; }
    double refreshrate() override { return hertz; }

    DrivenClock& clock;
    bool reduced = false;
    double hertz = 60;
    core::Rgb32 backgroundcolour = 0xFFFFFFFF;
    int asked = 0;  // calls for a run asked and not yet answered
    std::vector<core::Clock::time_point> presents;
    std::vector<core::PixelRegion> shown;
    std::vector<core::Place> places;
};

}  // namespace testing_support
