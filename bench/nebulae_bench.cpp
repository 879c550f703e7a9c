// A whole run of the real generator, from the bare limit of its draws and recursion to
// the real drawing area at 4K, and one fill of a 4K image for the memory limit of
// painting it. Every iteration reseeds with the same seed, so each paints the same
// picture.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdint>

#include "cloud/generate.h"
#include "shell/qt/form1.h"
#include "shell/core/random.h"
#include "shell/core/twips.h"
#include "tests/support/paintcounter.h"

namespace {

constexpr std::uint64_t seed = 20261212;
constexpr int drawsperrun = 109746;

// The map of a window at its first size: 5550 x 5265 twips, 370 x 351 pixels.
constexpr int defaultwidth = 370;
constexpr int defaultheight = 351;
// Form1 keeps this margin between its client area and the map, on every side.
constexpr int marginpixels = 120 / core::twipsperpixel;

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

using testing_support::PaintCounter;

// Runs on the program's own window, its map sized width x height pixels and shown on
// the offscreen platform, so every present repaints into the window's backing store.
void window(benchmark::State& state, int width, int height) {
    shell::Form1 form;
    form.resize(width + 2 * marginpixels, height + 2 * marginpixels);
    form.show();
    QApplication::processEvents();
    if (form.map().size() != QSize(width, height)) {
        state.SkipWithError("the map did not take the size asked for");
        return;
    }

    PaintCounter counter;
    form.map().installEventFilter(&counter);
    for (auto _ : state) {
        form.random().reseed(seed);
        form.generate();
    }
    state.counters["presents"] =
        benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
    if (form.map().image().size() != QSize(width, height))
        state.SkipWithError("the map's image is not one pixel per device pixel");
    state.counters["pixels"] = width * height;
}

void defaultsize(benchmark::State& state) {
    window(state, defaultwidth, defaultheight);
}
void hd(benchmark::State& state) {
    window(state, 1920, 1080);
}
void uhd(benchmark::State& state) {
    window(state, 3840, 2160);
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
BENCHMARK(defaultsize)->Name("default")->Unit(benchmark::kMicrosecond);
BENCHMARK(hd)->Unit(benchmark::kMicrosecond);
BENCHMARK(uhd)->Unit(benchmark::kMicrosecond);
BENCHMARK(fill)->Unit(benchmark::kMicrosecond);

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
