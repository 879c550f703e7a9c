#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cloud/generate.h"
#include "tests/support/inrange.h"
#include "tests/support/named.h"
#include "tests/support/recording.h"

namespace {

using testing_support::PrintTo;

using testing_support::Cell;
using testing_support::cellof;
using testing_support::drawsperrun;
using testing_support::largestdraw;
using testing_support::paintingsperrun;
using testing_support::RecordingArea;
using testing_support::ScriptedRandom;
using testing_support::somedraws;

// Positions of the draws a run takes before its subdivision.
constexpr std::size_t firstcornerdraw = 6;
constexpr std::size_t diagonaldraw = 10;

struct Run : testing::Test {
    std::unique_ptr<cloud::Cloud> cloud = std::make_unique<cloud::Cloud>();
    RecordingArea map;

    ScriptedRandom generate(std::vector<float> draws) {
        ScriptedRandom random{std::move(draws)};
        cloud::generate(*cloud, map, random);
        return random;
    }
};

TEST_F(Run, TakesExactlyItsDrawsAndPaintsEveryCellAfterOneClear) {
    const ScriptedRandom random = generate(somedraws(drawsperrun, 1));

    EXPECT_EQ(random.taken, drawsperrun);
    EXPECT_EQ(map.clears, 1);
    EXPECT_EQ(map.paintingsbeforefirstclear, 0u);
    ASSERT_EQ(map.paintings.size(), paintingsperrun);

    // Every cell once, but the two forced corners, which are painted again at once.
    std::vector<std::vector<int>> times(258, std::vector<int>(258, 0));
    for (const auto& p : map.paintings) ++times[cellof(p).x][cellof(p).y];
    const bool topleft = random.draws[diagonaldraw] >= 0.5f;
    for (int x = 1; x <= 257; ++x) {
        for (int y = 1; y <= 257; ++y) {
            const bool forced = topleft ? (x == y && (x == 1 || x == 257))
                                        : ((x == 1 && y == 257) || (x == 257 && y == 1));
            EXPECT_EQ(times[x][y], forced ? 2 : 1) << "cell " << x << ", " << y;
        }
    }
}

TEST_F(Run, OneDrawShortRunsOut) {
    EXPECT_THROW(generate(somedraws(drawsperrun - 1, 1)), testing_support::OutOfDraws);
}

TEST_F(Run, FirstSixDrawsMakeTheColours) {
    std::vector<float> draws = somedraws(drawsperrun, 2);
    const std::vector<float> colours = {0.0f, 0.5f, largestdraw, 0.25f, 0.75f, 0.1f};
    std::copy(colours.begin(), colours.end(), draws.begin());

    generate(draws);

    EXPECT_EQ(cloud->highcolour, cloud::pack(0, 128, 255));  // 127.5 rounds to the even 128
    EXPECT_EQ(cloud->lowcolour, cloud::pack(64, 191, 26));   // 63.75, 191.25, 25.500000038
}

struct Diagonal {
    const char* name;
    float draw;
    Cell zero, full, keepsfirst, keepssecond;
};

class ForcedDiagonal : public Run, public testing::WithParamInterface<Diagonal> {};

// One corner gets 0 and the opposite one 255; the other two keep their own draw x 255,
// which is never 255, not even for the largest draw.
TEST_P(ForcedDiagonal, PutsTheExtremesAtOppositeCorners) {
    const Diagonal d = GetParam();
    std::vector<float> draws = somedraws(drawsperrun, 3);
    for (std::size_t i = 0; i < 4; ++i) draws[firstcornerdraw + i] = largestdraw;
    draws[diagonaldraw] = d.draw;

    generate(draws);

    const auto& grid = cloud->grid;
    EXPECT_EQ(grid[d.zero.x][d.zero.y], 0);
    EXPECT_EQ(grid[d.full.x][d.full.y], 255);
    EXPECT_EQ(grid[d.keepsfirst.x][d.keepsfirst.y], static_cast<float>(largestdraw * 255.0));
    EXPECT_LT(grid[d.keepsfirst.x][d.keepsfirst.y], 255);
    EXPECT_EQ(grid[d.keepssecond.x][d.keepssecond.y], static_cast<float>(largestdraw * 255.0));
}

INSTANTIATE_TEST_SUITE_P(
    Draws, ForcedDiagonal,
    testing::Values(Diagonal{"half", 0.5f, {1, 1}, {257, 257}, {257, 1}, {1, 257}},
                    Diagonal{"high", 0.9f, {1, 1}, {257, 257}, {257, 1}, {1, 257}},
                    Diagonal{"justbelowhalf", 0.49999997f, {1, 257}, {257, 1}, {1, 1}, {257, 257}},
                    Diagonal{"zero", 0.0f, {1, 257}, {257, 1}, {1, 1}, {257, 257}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Run, OverwritesEveryCellWithAValueInRange) {
    // Stale values from anything before must not survive a run.
    for (auto& column : cloud->grid) column.fill(-1);

    for (std::uint32_t seed : {4u, 5u, 6u}) {
        generate(somedraws(drawsperrun, seed));
        ASSERT_TRUE(testing_support::valuesinrange(*cloud)) << "seed " << seed;
    }
}

// Extreme draws push every midpoint against its ends: values must stay within 0..255.
TEST_F(Run, ExtremeDrawsKeepValuesInRange) {
    for (float draw : {0.0f, largestdraw}) {
        std::vector<float> draws(drawsperrun, draw);
        generate(draws);
        ASSERT_TRUE(testing_support::valuesinrange(*cloud)) << "every draw " << draw;
    }
}

TEST_F(Run, SameDrawsPaintTheSamePictureWhateverCameBefore) {
    const auto draws = somedraws(drawsperrun, 7);
    generate(draws);
    const auto firstpaintings = map.paintings;
    const auto firstgrid = cloud->grid;

    generate(somedraws(drawsperrun, 8));  // something else in between
    map.paintings.clear();
    generate(draws);

    ASSERT_EQ(map.paintings.size(), firstpaintings.size());
    for (std::size_t i = 0; i < firstpaintings.size(); ++i) {
        const auto &a = firstpaintings[i], &b = map.paintings[i];
        ASSERT_TRUE(a.left == b.left && a.top == b.top && a.width == b.width &&
                    a.height == b.height && a.colour == b.colour)
            << "painting " << i;
    }
    EXPECT_EQ(cloud->grid, firstgrid);
}

}  // namespace
