// The map's painter against the one it replaced, kept here as the reference: every picture
// pixel for pixel the same, at sizes from 1 x 1 to 8K on screens that scale, at the end
// of a run and at a present in its middle; and a present shows what changed, and no more.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "cloud/generate.h"
#include "shell/core/map.h"
#include "shell/core/random.h"
#include "shell/core/twips.h"
#include "tests/support/drivenclock.h"

namespace {

using namespace std::chrono_literals;
using core::Rgb32;
using testing_support::DrivenClock;
using testing_support::RecordingWindow;

constexpr Rgb32 background = 0xFF123456u;

// The painter as it was: setpoint's rectangle in twips for the cell, then fill's device
// pixels for the rectangle, stored pixel by pixel. Nothing here is shared with the core.
struct ReferenceArea {
    cloud::Extent size;
    double scale;
    int width, height;
    std::vector<Rgb32> pixels;
    // Pictures of the run so far, after every `every` paintings (0: none).
    int every = 0;
    int paintings = 0;
    std::vector<std::vector<Rgb32>> sofar;

    ReferenceArea(cloud::Extent size, int width, int height, double scale)
        : size(size),
          scale(scale),
          width(width),
          height(height),
          pixels(static_cast<std::size_t>(width) * height) {}

    cloud::Extent extent() const { return size; }
    void clear() {
        std::fill(pixels.begin(), pixels.end(), background);
        paintings = 0;
        sofar.clear();
    }
    void fillcell(int x, int y, cloud::Colour colour) {
        const float w = size.width / cloud::cells;
        const float h = size.height / cloud::cells;
        const auto left = static_cast<float>(static_cast<double>(x - 1) * w);
        const auto top = static_cast<float>(static_cast<double>(y - 1) * h);
        fill(left, top, w, h, colour);
    }
    void fill(float left, float top, float w, float h, cloud::Colour colour) {
        if (every > 0 && paintings++ % every == 0) sofar.push_back(pixels);
        const auto ceiling = [](double v) {
            const int whole = static_cast<int>(v);
            return whole < v ? whole + 1 : whole;
        };
        const int x0 = std::min(static_cast<int>(left * scale), width);
        const int y0 = std::min(static_cast<int>(top * scale), height);
        const int x1 = std::min(ceiling((static_cast<double>(left) + w) * scale), width);
        const int y1 = std::min(ceiling((static_cast<double>(top) + h) * scale), height);
        const Rgb32 rgb =
            0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[static_cast<std::size_t>(y) * width + x] = rgb;
    }
};

// A map as a window gives it its size: `width` x `height` of the window's pixels at
// `ratio` device pixels each (Qt), or at `dpi` (Win32, where its pixels are the device's).
struct MapSize {
    int width, height;
    double ratio;
    int dpi;

    int devicewidth() const { return static_cast<int>(std::ceil(width * ratio)); }
    int deviceheight() const { return static_cast<int>(std::ceil(height * ratio)); }
    cloud::Extent extent() const { return {core::totwips(width, dpi), core::totwips(height, dpi)}; }
    double pixelspertwip() const { return core::pixelspertwip(dpi * ratio); }
};

std::string nameof(const MapSize& size) {
    std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    if (size.ratio != 1) name += "times" + std::to_string(static_cast<int>(size.ratio * 100));
    if (size.dpi != core::standarddpi) name += "at" + std::to_string(size.dpi) + "dpi";
    return name;
}

void PrintTo(const MapSize& size, std::ostream* os) {
    *os << nameof(size);
}

// The program's map with a window that keeps a copy of the picture at its first present
// and the colour of each clear it is handed, and stores its pixels in `format`.
struct Painted {
    DrivenClock clock;
    struct Window : RecordingWindow {
        using RecordingWindow::RecordingWindow;
        const core::Map* map = nullptr;
        core::PixelFormat format = core::PixelFormat::xrgb;
        std::optional<std::vector<Rgb32>> first;
        std::vector<Rgb32> clears;
        void present(const core::PixelRegion& pixels) override {
            RecordingWindow::present(pixels);
            if (first) return;
            const core::PixelBuffer& image = map->image();
            first.emplace(image.pixels, image.pixels + image.stride * image.height);
        }
        bool presentcleared(Rgb32 colour, const core::PixelRegion&) override {
            clears.push_back(colour);
            return false;  // the whole image is presented
        }
        core::PixelFormat pixelformat() const override { return format; }
    } window{clock};
    core::Map map{window, window, clock};

    explicit Painted(const MapSize& size, core::PixelFormat format = core::PixelFormat::xrgb) {
        window.map = &map;
        window.format = format;
        window.reduced = true;  // at full speed, the clear put off
        map.setbackground(background);
        map.resize(size.extent(), size.devicewidth(), size.deviceheight(), size.pixelspertwip());
    }
    std::vector<Rgb32> pixels() const {
        const core::PixelBuffer& image = map.image();
        return {image.pixels, image.pixels + image.stride * image.height};
    }
};

void generate(cloud::Cloud& state, auto& area, std::uint64_t seed) {
    core::Random random;
    random.reseed(seed);
    cloud::generate(state, area, random);
}

// A click's run on the map, as the program makes it.
void run(cloud::Cloud& state, core::Map& map, std::uint64_t seed) {
    generate(state, map, seed);
    map.finish();
}

// How many pixels differ, and where the first is.
std::string differences(const std::vector<Rgb32>& got, const std::vector<Rgb32>& want, int width) {
    if (got.size() != want.size()) return "sizes differ";
    const auto [at, other] = std::mismatch(got.begin(), got.end(), want.begin());
    if (at == got.end()) return "";
    const auto index = at - got.begin();
    const auto count = std::inner_product(got.begin(), got.end(), want.begin(), 0L, std::plus<>(),
                                          std::not_equal_to<>());
    return std::to_string(count) + " pixels differ, the first at (" +
           std::to_string(index % width) + ", " + std::to_string(index / width) + ")";
}

class SamePicture : public testing::TestWithParam<MapSize> {};

// Two runs one after the other: the second's picture must owe nothing to the first's.
TEST_P(SamePicture, AsTheReferencePaintsIt) {
    const MapSize size = GetParam();
    auto reference = std::make_unique<ReferenceArea>(size.extent(), size.devicewidth(),
                                                     size.deviceheight(), size.pixelspertwip());
    Painted painted(size);
    auto state = std::make_unique<cloud::Cloud>();
    for (const std::uint64_t seed : {20261212u, 7u}) {
        generate(*state, *reference, seed);
        run(*state, painted.map, seed);
        ASSERT_EQ(differences(painted.pixels(), reference->pixels, size.devicewidth()), "")
            << "the run from seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SamePicture,
                         testing::Values(MapSize{1, 1, 1, 96}, MapSize{2, 3, 1, 96},
                                         MapSize{37, 5, 1, 96}, MapSize{5, 301, 1, 96},
                                         MapSize{256, 258, 1, 96}, MapSize{257, 257, 1, 96},
                                         MapSize{370, 351, 1, 96}, MapSize{386, 367, 1, 96},
                                         MapSize{513, 301, 1.25, 96}, MapSize{370, 351, 1.5, 96},
                                         MapSize{386, 367, 1.75, 96}, MapSize{386, 367, 2, 96},
                                         MapSize{1001, 999, 1.25, 96}, MapSize{333, 222, 3, 96},
                                         MapSize{1920, 1080, 1, 96}, MapSize{1280, 720, 3, 96},
                                         MapSize{3840, 2160, 1, 96}, MapSize{2560, 1440, 3, 96},
                                         MapSize{3840, 2160, 2, 96}, MapSize{7680, 4320, 1, 96},
                                         MapSize{463, 439, 1, 120}, MapSize{555, 527, 1, 144},
                                         MapSize{740, 702, 1, 192}, MapSize{101, 77, 1, 168}),
                         [](const auto& info) { return nameof(info.param); });

// A canvas's ImageData takes R, G, B, A bytes, which on a little-endian machine is the
// word 0xAABBGGRR: the map painted for it is the picture in 0xAARRGGBB with red and blue
// swapped in every pixel, the background included, whether the run is paced or not.
Rgb32 redandblueswapped(Rgb32 pixel) {
    const Rgb32 alpha = pixel >> 24, red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF,
                blue = pixel & 0xFF;
    return alpha << 24 | blue << 16 | green << 8 | red;
}

class SamePictureInCanvasOrder : public testing::TestWithParam<MapSize> {};

TEST_P(SamePictureInCanvasOrder, IsTheRgb32PictureWithRedAndBlueSwapped) {
    const MapSize size = GetParam();
    for (const bool atonce : {true, false}) {
        SCOPED_TRACE(atonce ? "at full speed" : "paced");
        Painted rgb32(size), canvas(size, core::PixelFormat::xbgr);
        rgb32.window.reduced = canvas.window.reduced = atonce;
        ASSERT_EQ(rgb32.map.image().format, core::PixelFormat::xrgb);
        ASSERT_EQ(canvas.map.image().format, core::PixelFormat::xbgr);
        const auto swapped = [&] {
            std::vector<Rgb32> pixels = canvas.pixels();
            std::transform(pixels.begin(), pixels.end(), pixels.begin(), redandblueswapped);
            return pixels;
        };
        EXPECT_EQ(canvas.pixels().front(), 0xFF563412u) << "the background, 0xFF123456";
        ASSERT_EQ(differences(swapped(), rgb32.pixels(), size.devicewidth()), "") << "before a run";
        auto state = std::make_unique<cloud::Cloud>();
        for (const std::uint64_t seed : {20261212u, 7u}) {
            run(*state, rgb32.map, seed);
            run(*state, canvas.map, seed);
            ASSERT_EQ(differences(swapped(), rgb32.pixels(), size.devicewidth()), "")
                << "the run from seed " << seed;
        }
        if (!atonce) {
            EXPECT_EQ(rgb32.window.clears, std::vector<Rgb32>(2, 0xFF123456u));
            EXPECT_EQ(canvas.window.clears, std::vector<Rgb32>(2, 0xFF563412u))
                << "a view is handed its clear in its own format";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SamePictureInCanvasOrder,
                         testing::Values(MapSize{1, 1, 1, 96}, MapSize{37, 5, 1, 96},
                                         MapSize{370, 351, 1, 96}, MapSize{513, 301, 1.25, 96},
                                         MapSize{386, 367, 2, 96}, MapSize{555, 527, 1, 144}),
                         [](const auto& info) { return nameof(info.param); });

// A run at full speed that outlasts a frame presents in its middle: the clear it put off
// goes then, where no cell is yet, so that the present shows the picture so far exactly.
TEST(SamePicture, AtAPresentInTheMiddleOfARunAtFullSpeed) {
    for (const MapSize size : {MapSize{97, 61, 1.5, 96}, MapSize{300, 40, 1, 96}}) {
        ReferenceArea reference(size.extent(), size.devicewidth(), size.deviceheight(),
                                size.pixelspertwip());
        reference.every = core::fillsperclockcheck;
        Painted painted(size);
        auto state = std::make_unique<cloud::Cloud>();
        run(*state, painted.map, 3);  // an old picture under the clear
        painted.window.first.reset();
        painted.clock.perlook = 5ms;  // a frame has passed at the fourth look
        generate(*state, reference, 20261212);
        run(*state, painted.map, 20261212);

        ASSERT_TRUE(painted.window.first.has_value());
        const auto paintedsofar =
            std::find(reference.sofar.begin(), reference.sofar.end(), *painted.window.first);
        ASSERT_NE(paintedsofar, reference.sofar.end())
            << nameof(size) << ": no picture of the run so far is the one presented";
        EXPECT_EQ(paintedsofar - reference.sofar.begin(), 3) << "presented after 3 x 512 cells";
    }
}

// A map that takes a new size keeps its picture as it stands: a clear put off is done.
TEST(SamePicture, AMapThatTakesANewSizeBeforeThePresentKeepsTheClear) {
    Painted painted({40, 30, 1, 96});
    auto state = std::make_unique<cloud::Cloud>();
    run(*state, painted.map, 3);  // an old picture
    painted.map.clear();          // put off: animations are off
    painted.map.fillcell(1, 1, cloud::pack(9, 9, 9));
    painted.map.resize({core::totwips(50), core::totwips(30)}, 50, 30, core::pixelspertwip(96));

    const core::PixelBuffer& image = painted.map.image();
    ASSERT_EQ(image.width, 50);
    EXPECT_EQ(image.pixels[0], 0xFF090909u) << "the cell painted";
    int others = 0;
    for (int i = 1; i < 50 * 30; ++i) others += image.pixels[i] != background;
    EXPECT_EQ(others, 0) << "pixels of the old picture kept";
}

// A paced run shows every pixel that changes by the present after, and copies little
// more: what changes in a run is about twice the image (the clear, then the cells). A
// view that fills the clear on the screen itself is handed only the cells.
TEST(Presents, ShowWhatChangedAndLittleMore) {
    const MapSize size{370, 351, 1.5, 96};
    struct Snapshots : RecordingWindow {
        using RecordingWindow::RecordingWindow;
        const core::Map* map = nullptr;
        bool fills = false;
        int clears = 0;
        std::vector<Rgb32> last;  // what the screen shows
        long unshown = 0;
        double presented = 0;
        void present(const core::PixelRegion& region) override {
            RecordingWindow::present(region);
            const core::PixelBuffer& image = map->image();
            std::vector<Rgb32> now(image.pixels, image.pixels + image.stride * image.height);
            std::vector<bool> inside(now.size());
            for (const core::PixelRect& r : region.rects) {
                presented += static_cast<double>(r.x1 - r.x0) * (r.y1 - r.y0);
                for (int y = r.y0; y < r.y1; ++y)
                    for (int x = r.x0; x < r.x1; ++x) inside[y * image.stride + x] = true;
            }
            for (std::size_t i = 0; i < now.size(); ++i)
                unshown += !inside[i] && (last.empty() || now[i] != last[i]);
            last = std::move(now);
        }
        bool presentcleared(Rgb32 colour, const core::PixelRegion& region) override {
            if (!fills) return false;
            ++clears;
            last.assign(last.size(), colour);
            present(region);
            return true;
        }
    };
    for (const bool fills : {false, true}) {
        SCOPED_TRACE(fills ? "a view that fills" : "a view that only copies");
        DrivenClock clock;
        Snapshots window{clock};
        window.fills = fills;
        core::Map map{window, window, clock};
        window.map = &map;
        map.resize(size.extent(), size.devicewidth(), size.deviceheight(), size.pixelspertwip());
        window.last.assign(static_cast<std::size_t>(map.image().stride) * map.image().height, 7);
        clock.perlook = 100us;
        auto state = std::make_unique<cloud::Cloud>();
        run(*state, map, 20261212);

        ASSERT_GE(window.presents.size(), 30u);
        EXPECT_EQ(window.unshown, 0) << "pixels changed that no present showed";
        EXPECT_EQ(window.clears, fills ? 1 : 0);
        const double image = static_cast<double>(size.devicewidth()) * size.deviceheight();
        EXPECT_LT(window.presented / image, fills ? 1.1 : 2.1)
            << "presents copied more than changed";
        for (const core::PixelRegion& region : window.shown) {
            for (std::size_t i = 1; i < region.rects.size(); ++i)
                ASSERT_GE(region.rects[i].y0, region.rects[i - 1].y1) << "bands overlap";
        }
    }
}

}  // namespace
