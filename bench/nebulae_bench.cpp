// A whole run of the real generator, from the bare limit of its draws and recursion to
// the real drawing area at 4K at full speed (as with the desktop's animations off), one
// fill of a 4K image for the memory limit of painting it, and paced runs as a user sees
// them: how often they present, the longest wait between two presents, and the CPU they
// take, with the bytes they send to the screen. Every iteration reseeds with the same seed,
// so each paints the same picture. On Qt's X11 platform (bench/xvfb-paced) the X server's
// CPU counts too.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "cloud/generate.h"
#include "shell/core/layout.h"
#include "shell/core/random.h"
#include "shell/core/twips.h"
#include "shell/qt/form1.h"
#include "tests/support/recording.h"

namespace {

constexpr std::uint64_t seed = 20261212;
using testing_support::drawsperrun;

// The map of a window at its first size: 5550 x 5265 twips, 370 x 351 pixels.
constexpr int defaultwidth = 370;
constexpr int defaultheight = 351;
// Form1 keeps this margin between its client area and the map, on every side.
constexpr int marginpixels = core::topixels(core::mapmargin);

// A drawing area of the default map's size that paints nothing.
struct BareArea {
    cloud::Extent extent() const {
        return {core::totwips(defaultwidth), core::totwips(defaultheight)};
    }
    void clear() {}
    void fill(float, float, float, float, cloud::Colour) {}
};

// Counts the draws, to check a run makes as many as the per-draw figure assumes.
struct CountingRandom {
    core::Random random;
    int draws = 0;
    float next() {
        ++draws;
        return random.next();
    }
};

void bare(benchmark::State& state) {
    cloud::Cloud cloud;
    BareArea map;
    CountingRandom counting;
    counting.random.reseed(seed);
    cloud::generate(cloud, map, counting);
    if (counting.draws != drawsperrun)
        state.SkipWithError("a run made an unexpected number of draws");

    core::Random random;
    for (auto _ : state) {
        random.reseed(seed);
        cloud::generate(cloud, map, random);
        benchmark::DoNotOptimize(cloud.grid);
        benchmark::ClobberMemory();
    }
    state.counters["per_draw"] = benchmark::Counter(
        drawsperrun, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The program's window with the desktop's animations off, or on, whatever the desktop of
// the machine that runs the benchmark says.
class PacedForm : public shell::Form1 {
  public:
    explicit PacedForm(bool animated) : animated(animated) {}
    PacedForm(bool animated, core::Clock& clock) : Form1(clock), animated(animated) {}

  protected:
    bool animationsoff() override { return !animated; }

  private:
    bool animated;
};

// Shows the window with its map sized width x height pixels; false (and the benchmark
// skipped) when the map did not take that size.
bool showmap(PacedForm& form, benchmark::State& state, int width, int height) {
    form.resize(width + 2 * marginpixels, height + 2 * marginpixels);
    form.show();
    QApplication::processEvents();
    if (form.map().size() == QSize(width, height)) return true;
    state.SkipWithError("the map did not take the size asked for");
    return false;
}

// Runs on the program's own window at full speed, its map sized width x height pixels and
// shown on the offscreen platform, so every present repaints into the window's backing
// store.
void window(benchmark::State& state, int width, int height, bool stopped = false);

// When the map's picture goes to the screen, the longest wait between two such presents
// within a run, and how many device pixels they copied (a clear the X server fills itself
// copies none).
class PresentWatcher : public QObject {
  public:
    using Clock = std::chrono::steady_clock;
    int presents = 0;
    double pixels = 0;
    Clock::duration longest{};

    explicit PresentWatcher(shell::Canvas& map) {
        connect(&map, &shell::Canvas::presented, this, [this](qint64 copied) {
            const Clock::time_point now = Clock::now();
            if (last != Clock::time_point{}) longest = std::max(longest, now - last);
            last = now;
            ++presents;
            pixels += static_cast<double>(copied);
        });
    }
    void startrun() { last = {}; }

  private:
    Clock::time_point last{};
};

// The image sizes a run presented, all its presents together.
benchmark::Counter presentedimages(const PresentWatcher& watcher, int width, int height) {
    return benchmark::Counter(watcher.pixels / (static_cast<double>(width) * height),
                              benchmark::Counter::kAvgIterations);
}

// A clock that stands still: a run on it presents once, at its end, as a full-speed run
// at the default size does on any machine where it takes less than a frame. callgrind
// slows a run some fifty times, and on the real clock it would present mid-run.
class StoppedClock : public core::Clock {
  public:
    time_point now() override { return {}; }
    void sleepuntil(time_point) override {}
};

void window(benchmark::State& state, int width, int height, bool stopped) {
    StoppedClock stoppedclock;
    core::SteadyClock steady;
    PacedForm form(false, stopped ? static_cast<core::Clock&>(stoppedclock) : steady);
    if (!showmap(form, state, width, height)) return;

    PresentWatcher watcher(form.map());
    for (auto _ : state) {
        form.program().random().reseed(seed);
        form.program().generate();
    }
    state.counters["presents"] =
        benchmark::Counter(watcher.presents, benchmark::Counter::kAvgIterations);
    state.counters["presented_images"] = presentedimages(watcher, width, height);
    if (form.map().image().size() != QSize(width, height))
        state.SkipWithError("the map's image is not one pixel per device pixel");
    state.counters["pixels"] = width * height;
}

double cpuseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time the X server has used, from /proc, where bench/xvfb-paced names its process
// in NEBULAE_XSERVER_PID; 0 elsewhere.
double xservercpuseconds() {
    const QByteArray pid = qgetenv("NEBULAE_XSERVER_PID");
    if (pid.isEmpty()) return 0;
    std::ifstream stat("/proc/" + pid.toStdString() + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields 14 and 15 (user and system time, in clock ticks) follow the name in brackets.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Paced runs as a user sees them, on the real clock: presents per run, the longest gap
// between two presents, and the share of one core the process used over the run.
void paced(benchmark::State& state, int width, int height) {
    PacedForm form(true);
    if (!showmap(form, state, width, height)) return;
    PresentWatcher watcher(form.map());
    double cpu = 0, xcpu = 0, wall = 0;
    for (auto _ : state) {
        form.program().random().reseed(seed);
        watcher.startrun();
        const double cpubefore = cpuseconds();
        const double xbefore = xservercpuseconds();
        const auto wallbefore = std::chrono::steady_clock::now();
        form.program().generate();
        QApplication::sync();  // the X server has taken in the last present
        wall +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallbefore).count();
        cpu += cpuseconds() - cpubefore;
        xcpu += xservercpuseconds() - xbefore;
    }
    state.counters["presents"] =
        benchmark::Counter(watcher.presents, benchmark::Counter::kAvgIterations);
    state.counters["longest_gap_ms"] =
        std::chrono::duration<double, std::milli>(watcher.longest).count();
    state.counters["frame_ms"] =
        std::chrono::duration<double, std::milli>(core::frameat(form.screen()->refreshRate()))
            .count();
    state.counters["cpu_percent"] = wall > 0 ? 100 * cpu / wall : 0;
    const auto perrun = benchmark::Counter::kAvgIterations;
    state.counters["cpu_ms"] = benchmark::Counter(1000 * cpu, perrun);
    state.counters["xserver_cpu_ms"] = benchmark::Counter(1000 * xcpu, perrun);
    state.counters["presented_images"] = presentedimages(watcher, width, height);
    state.counters["paints_itself"] = form.map().paintsitself();  // on X: see X11Screen
}

void fill(benchmark::State& state) {
    QImage image(3840, 2160, QImage::Format_RGB32);
    QRgb colour = 0xFF204080u;
    for (auto _ : state) {
        image.fill(colour);
        benchmark::DoNotOptimize(image.constBits());
        colour ^= 0x00FFFFFFu;  // a different picture each time
    }
    state.SetBytesProcessed(state.iterations() * image.sizeInBytes());
}

}  // namespace

BENCHMARK(bare)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(window, default, defaultwidth, defaultheight)
    ->Name("default")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(window, oneframe, defaultwidth, defaultheight, true)
    ->Name("default/oneframe")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(window, hd, 1920, 1080)->Name("hd")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(window, uhd, 3840, 2160)->Name("uhd")->Unit(benchmark::kMicrosecond);
BENCHMARK(fill)->Unit(benchmark::kMicrosecond);
// Named paced/386x367, paced/uhd and paced/8k.
BENCHMARK_CAPTURE(paced, 386x367, 386, 367)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(paced, uhd, 3840, 2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(paced, 8k, 7680, 4320)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

int main(int argc, char** argv) {
    // Presents repaint into an offscreen backing store: real painting, no screen needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
