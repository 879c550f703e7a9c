#pragma once

// The lines a probe (the shipped window and generator with a main that reports) writes on
// stderr, one each, for end-to-end tests to read what they cannot see on the screen. Times
// are the monotonic clock in microseconds, the clock Python's time.monotonic() reads, so a
// test can place its own clicks among them.
//   colours FACE BACKGROUND        at start: the system's 3-D face and window background
//                                  colours, which the margin and the empty map must show
//   map WIDTH HEIGHT               every time the drawing area takes a new size, in the
//                                  screen's device pixels that the picture is painted in
//   begin TIME                     a click's run begins
//   run N LOW HIGH DIAGONAL TIME   run N has painted its picture; DIAGONAL is tl (low top
//                                  left, high bottom right) or bl (low bottom left)
//   end TIME                       the run's handling has returned
// One click is begin, run, end. A click dropped leaves its three lines out; a run nested
// in another shows as begin, begin.

#include <chrono>
#include <cstdio>
#include <string>

#include "shell/core/program.h"

namespace testing_support {

inline void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

inline long long monotonicmicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// #rrggbb
inline std::string hex(core::Rgb32 pixel) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(pixel & 0xFFFFFFu));
    return text;
}

inline void reportcolours(core::Rgb32 face, core::Rgb32 background) {
    report("colours " + hex(face) + " " + hex(background));
}

inline void reportmap(int width, int height) {
    report("map " + std::to_string(width) + " " + std::to_string(height));
}

// Reports the program's runs as they begin and end.
class RunReporter : public core::RunObserver {
  public:
    void runbegins(const core::Program&) override {
        report("begin " + std::to_string(monotonicmicroseconds()));
    }
    void runended(const core::Program& program) override {
        const cloud::Cloud& state = program.cloud();
        const bool topleft = state.grid[1][1] == 0 && state.grid[cloud::cells][cloud::cells] == 255;
        report("run " + std::to_string(program.runs()) + " " + hex(core::torgb32(state.lowcolour)) +
               " " + hex(core::torgb32(state.highcolour)) + (topleft ? " tl " : " bl ") +
               std::to_string(monotonicmicroseconds()));
        report("end " + std::to_string(monotonicmicroseconds()));
    }
};

}  // namespace testing_support
