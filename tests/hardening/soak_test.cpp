// 2,000 runs in one window: resident memory stays where the first run left it.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "shell/qt/form1.h"
#include "tests/support/drivenclock.h"

namespace {

constexpr int runs = 2000;

// Resident memory after the first run may grow by at most this much over the next 1,999.
// A run allocates nothing that outlives it, so a leak of 128 bytes a run (a 144-byte heap
// block, 281 KiB over 2,000 runs) already fails; what is left below it is page-sized noise
// of the allocator and of Qt's paint events, which allocate and free a few small blocks.
constexpr long tolerance = 256 * 1024;

long residentbytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// AddressSanitizer holds freed memory back in quarantine, so resident memory grows there
// by design; under it, LeakSanitizer at exit is the check instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool measurable = false;
#else
constexpr bool measurable = true;
#endif

}  // namespace

TEST(Soak, TwoThousandRunsKeepResidentMemoryFlat) {
    // Paced by a clock that never waits: the runs are those of the window, at full speed.
    testing_support::DrivenClock clock;
    shell::Form1 form(clock);
    form.show();
    QApplication::processEvents();

    const auto run = [&form] {
        form.program().generate();
        QApplication::processEvents();  // what the event loop does between two clicks
    };
    run();
    const long afterfirst = residentbytes();
    for (int i = 1; i < runs; ++i) run();
    const long afterlast = residentbytes();

    EXPECT_EQ(form.program().runs(), runs);
    std::printf(
        "soak: %d runs on a %d x %d map, resident %ld KiB after the first, %ld KiB "
        "after the last (%+ld KiB)\n",
        runs, form.map().width(), form.map().height(), afterfirst / 1024, afterlast / 1024,
        (afterlast - afterfirst) / 1024);
    if (measurable) {
        EXPECT_LE(afterlast - afterfirst, tolerance);
    }
}
