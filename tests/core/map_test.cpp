// The map's image as it takes new sizes: it keeps its picture, and waits with it while the
// map is empty; in memory its view lends (memory shared with a display server, or the
// WebAssembly memory a canvas's ImageData views), it is painted there, and the memory is
// given back only once the next image has taken what it keeps.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shell/core/map.h"
#include "shell/core/twips.h"
#include "tests/support/drivenclock.h"

namespace {

using core::Rgb32;
using testing_support::DrivenClock;
using testing_support::RecordingWindow;

// A view that lends memory for each image, in canvas order, and notes what is given back
// and what the newest memory held at that moment.
struct Lender : RecordingWindow {
    struct Memory : core::ImageMemory {
        Memory(Lender& lender, int width, int height)
            : lender(lender),
              number(static_cast<int>(lender.lent.size()) + 1),
              words(static_cast<std::size_t>(width) * height, 0xDEADBEEF) {}
        ~Memory() override {
            lender.givenback.push_back(number);
            lender.newestwhengivenback.push_back(lender.newest->words);
        }
        Rgb32* pixels() override { return words.data(); }

        Lender& lender;
        int number;  // 1 for the first lent
        std::vector<Rgb32> words;
    };

    using RecordingWindow::RecordingWindow;
    std::unique_ptr<core::ImageMemory> lendimage(int width, int height) override {
        auto memory = std::make_unique<Memory>(*this, width, height);
        newest = memory.get();
        lent.push_back(newest);
        return memory;
    }
    core::PixelFormat pixelformat() const override { return core::PixelFormat::xbgr; }

    std::vector<const Memory*> lent;
    const Memory* newest = nullptr;
    std::vector<int> givenback;  // by number
    std::vector<std::vector<Rgb32>> newestwhengivenback;
};

// A map on a view of the test's, its background 0xFF123456, its runs at full speed.
template <typename View>
struct MapOn {
    DrivenClock clock;
    View window{clock};
    core::Map map{window, window, clock};

    MapOn() {
        window.reduced = true;
        map.setbackground(0xFF123456);
    }
    void resize(int width, int height) {
        map.resize({core::totwips(width), core::totwips(height)}, width, height,
                   core::pixelspertwip(96));
    }
    Rgb32 pixel(int x, int y) const {
        const core::PixelBuffer& image = map.image();
        return image.pixels[y * image.stride + x];
    }
    // A run's clear and its first cell, painted at pixel (0, 0) of a small map.
    void paintfirstcell(cloud::Colour colour) {
        map.clear();
        map.fillcell(1, 1, colour);
        map.finish();
    }
};
using LentMap = MapOn<Lender>;

// A map that grows keeps its picture and shows the background beside it; an empty map (a
// window smaller than its margins, or minimised) keeps the picture whole for when it comes
// back, and a fill meanwhile touches only its own pixel.
TEST(MapImage, KeepsItsPictureWhenItGrowsAndWhileTheMapIsEmpty) {
    MapOn<RecordingWindow> painted;
    painted.resize(10, 10);
    painted.map.fill(0, 0, 150, 150, cloud::pack(0, 0, 255));
    painted.resize(20, 30);
    EXPECT_EQ(painted.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(painted.pixel(9, 9), 0xFF0000FFu);
    EXPECT_EQ(painted.pixel(19, 29), 0xFF123456u);
    EXPECT_EQ(painted.pixel(10, 0), 0xFF123456u);

    painted.resize(0, 0);
    EXPECT_EQ(painted.map.image().width, 20);
    EXPECT_EQ(painted.map.image().height, 30);
    painted.map.fill(0, 0, 15, 15, cloud::pack(1, 1, 1));
    painted.resize(20, 30);
    EXPECT_EQ(painted.pixel(0, 0), 0xFF010101u);
    EXPECT_EQ(painted.pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(painted.pixel(19, 29), 0xFF123456u);
}

TEST(LentImage, IsPaintedInAndGivenBackOnceTheNextImageHasTakenWhatItKeeps) {
    LentMap lending;
    Lender& view = lending.window;
    lending.resize(40, 30);
    ASSERT_EQ(view.lent.size(), 1u);
    const Lender::Memory& first = *view.lent[0];
    EXPECT_EQ(lending.map.image().pixels, first.words.data()) << "the core kept its own memory";
    EXPECT_EQ(first.words, std::vector<Rgb32>(40 * 30, 0xFF563412u)) << "the background";

    lending.paintfirstcell(cloud::pack(9, 8, 7));
    EXPECT_EQ(first.words[0], 0xFF070809u) << "the cell, in canvas order";
    EXPECT_EQ(first.words[1], 0xFF563412u) << "the clear";

    lending.resize(50, 30);
    ASSERT_EQ(view.lent.size(), 2u);
    const Lender::Memory& second = *view.lent[1];
    EXPECT_EQ(lending.map.image().pixels, second.words.data());
    ASSERT_EQ(view.givenback, std::vector<int>{1})
        << "the old image's memory was kept, or given back twice";
    const std::vector<Rgb32>& taken = view.newestwhengivenback[0];
    EXPECT_EQ(taken[0], 0xFF070809u) << "given back before the new image took the picture";
    EXPECT_EQ(taken[39], 0xFF563412u);
    EXPECT_EQ(taken[40], 0xFF563412u) << "no background where the image grew";

    lending.resize(50, 30);  // the same size
    lending.resize(0, 0);    // minimised: the picture is kept for when the map comes back
    lending.resize(50, 30);
    EXPECT_EQ(view.lent.size(), 2u) << "memory lent for an image that did not change";
    EXPECT_EQ(view.givenback.size(), 1u);
    EXPECT_EQ(second.words[0], 0xFF070809u) << "the picture did not wait for the map";

    lending.paintfirstcell(cloud::pack(1, 2, 3));
    EXPECT_EQ(second.words[0], 0xFF030201u) << "the next run painted elsewhere";
}

TEST(LentImage, IsGivenBackWithTheMap) {
    DrivenClock clock;
    Lender view{clock};
    {
        core::Map map{view, view, clock};
        map.resize({core::totwips(20), core::totwips(10)}, 20, 10, core::pixelspertwip(96));
        EXPECT_TRUE(view.givenback.empty());
    }
    EXPECT_EQ(view.givenback, std::vector<int>{1});
}

}  // namespace
