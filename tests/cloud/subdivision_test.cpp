#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cloud/subdivision.h"
#include "tests/support/recording.h"
#include "tests/support/shortest.h"

namespace {

using testing_support::Cell;
using testing_support::cellof;
using testing_support::RecordingArea;
using testing_support::ScriptedRandom;

struct Between {
    float end1, end2, draw, expected;
};

void PrintTo(const Between& p, std::ostream* os) {
    using testing_support::shortest;
    *os << shortest(p.end1) << " to " << shortest(p.end2) << " by " << shortest(p.draw);
}

class Midpoint : public testing::TestWithParam<Between> {};

TEST_P(Midpoint, StartsAtEnd1AndMovesTowardsEnd2ByTheDraw) {
    const Between b = GetParam();
    ScriptedRandom random{{b.draw}};
    EXPECT_EQ(cloud::midpoint(random, b.end1, b.end2), b.expected);
    EXPECT_EQ(random.taken, 1u);
}

INSTANTIATE_TEST_SUITE_P(Values, Midpoint,
                         testing::Values(Between{7, 7, 0.3f, 7}, Between{0, 255, 0, 0},
                                         Between{255, 0, 0, 255}, Between{0, 255, 0.5f, 127.5f},
                                         Between{10, 20, 0.25f, 12.5f},
                                         Between{20, 10, 0.25f, 17.5f},
                                         Between{0, 255, testing_support::largestdraw,
                                                 255 * testing_support::largestdraw}));

// A line of 257 cells to halve: its cell at each position from 1 to 257, and the values
// its two ends hold.
struct Line {
    Cell (*at)(int position);
    float from, to;
};

// The order in which halving visits a span of 256, as positions 2..256 from its start.
const std::vector<int> halvingorder = {129, 65, 33, 17, 9, 5, 3, 2, 4, 7, 6, 8, 13};

// A scratch cloud and area for the subdivision procedures, with every draw 0.5 unless
// a test scripts its own.
struct Subdivision : testing::Test {
    std::unique_ptr<cloud::Cloud> cloud = std::make_unique<cloud::Cloud>();
    RecordingArea map;
    ScriptedRandom random{std::vector<float>(200'000, 0.5f)};

    std::vector<Cell> cellspainted() const {
        std::vector<Cell> cells;
        for (const auto& p : map.paintings) cells.push_back(cellof(p));
        return cells;
    }

    // Sets the line's ends and halves it: its cells are painted depth first, one draw each,
    // and with every draw 0.5 it becomes a straight ramp from one end's value to the other's.
    template <class Halve>
    void expecthalving(const Line& line, Halve halve) {
        const Cell start = line.at(1), end = line.at(257);
        cloud->grid[start.x][start.y] = line.from;
        cloud->grid[end.x][end.y] = line.to;
        halve();

        const auto cells = cellspainted();
        ASSERT_EQ(cells.size(), 255u);
        EXPECT_EQ(random.taken, 255u);
        for (std::size_t i = 0; i < halvingorder.size(); ++i) {
            EXPECT_EQ(cells[i], line.at(halvingorder[i])) << "painting " << i;
        }
        for (int p = 1; p <= 257; ++p) {
            const Cell c = line.at(p);
            EXPECT_FLOAT_EQ(cloud->grid[c.x][c.y],
                            line.from + (line.to - line.from) * (p - 1) / 256)
                << "position " << p;
        }
    }
};

TEST_F(Subdivision, SetrowHalvesTheRowDepthFirst) {
    expecthalving({[](int x) {
                       return Cell{x, 1};
                   },
                   0, 255},
                  [&] { cloud::setrow(*cloud, map, random, 1, 1, 257); });
}

TEST_F(Subdivision, SetcolHalvesTheColumnDepthFirst) {
    expecthalving({[](int y) {
                       return Cell{3, y};
                   },
                   255, 0},
                  [&] { cloud::setcol(*cloud, map, random, 3, 1, 257); });
}

TEST_F(Subdivision, NeighbouringBoundsLeaveNothingToFill) {
    cloud::setrow(*cloud, map, random, 5, 10, 11);
    cloud::setcol(*cloud, map, random, 5, 10, 11);
    EXPECT_TRUE(map.paintings.empty());
    EXPECT_EQ(random.taken, 0u);
}

// Where a test cannot start a process of its own (WebAssembly under node) there is no
// death test.
#if GTEST_HAS_DEATH_TEST
using SubdivisionDeathTest = Subdivision;

TEST_F(SubdivisionDeathTest, BoundsOutOfOrderEndTheProgram) {
    EXPECT_DEATH(cloud::setrow(*cloud, map, random, 1, 5, 5), "");
    EXPECT_DEATH(cloud::setrow(*cloud, map, random, 1, 9, 2), "");
    EXPECT_DEATH(cloud::setcol(*cloud, map, random, 1, 5, 5), "");
    EXPECT_DEATH(cloud::setcol(*cloud, map, random, 1, 9, 2), "");
}
#endif

struct Rectangle {
    int top, bottom, left, right;
};

void PrintTo(const Rectangle& p, std::ostream* os) {
    *os << p.top << ".." << p.bottom << " x " << p.left << ".." << p.right;
}

class PopulateNothing : public Subdivision, public testing::WithParamInterface<Rectangle> {};

// No inside to fill, including bounds that no run passes: equal or inverted ones must
// not recurse without end.
TEST_P(PopulateNothing, SetsNoCellAndDrawsNothing) {
    const Rectangle r = GetParam();
    cloud::populate(*cloud, map, random, r.top, r.bottom, r.left, r.right);
    EXPECT_TRUE(map.paintings.empty());
    EXPECT_EQ(random.taken, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, PopulateNothing,
                         testing::Values(Rectangle{4, 5, 1, 9}, Rectangle{1, 9, 4, 5},
                                         Rectangle{3, 3, 3, 3}, Rectangle{9, 1, 9, 1},
                                         Rectangle{1, 9, 9, 1}));

TEST_F(Subdivision, PopulateSetsBottomRightAndCentreFromTheirOwnEnds) {
    // A 3 x 3 rectangle with its corners, top edge and left edge set.
    auto& grid = cloud->grid;
    grid[1][1] = 0, grid[2][1] = 10, grid[3][1] = 20;
    grid[1][2] = 70, grid[1][3] = 40, grid[3][3] = 60;
    random = ScriptedRandom{{0.5f, 0.25f, 0.5f, 0.25f, 0.75f}};

    cloud::populate(*cloud, map, random, 1, 3, 1, 3);

    EXPECT_EQ(cellspainted(), (std::vector<Cell>{{2, 3}, {3, 2}, {2, 2}}));
    EXPECT_EQ(random.taken, 5u);
    EXPECT_EQ(grid[2][3], 50);    // bottom: 40 towards 60 by 0.5
    EXPECT_EQ(grid[3][2], 30);    // right: 20 towards 60 by 0.25
    EXPECT_EQ(grid[2][2], 37.5);  // centre: 30 (10 towards 50) towards 40 (30 towards 70)
}

TEST_F(Subdivision, PopulateFillsEveryCellOutsideTheTopAndLeftEdgesOnce) {
    cloud->grid[1][1] = cloud->grid[257][1] = 0;
    cloud->grid[1][257] = cloud->grid[257][257] = 255;
    cloud::setrow(*cloud, map, random, 1, 1, 257);
    cloud::setcol(*cloud, map, random, 1, 1, 257);
    map.paintings.clear();
    random.taken = 0;

    cloud::populate(*cloud, map, random, 1, 257, 1, 257);

    const auto cells = cellspainted();
    EXPECT_EQ(random.taken, 5u * 21'845);
    ASSERT_EQ(cells.size(), 65'535u);
    EXPECT_EQ(
        std::vector<Cell>(cells.begin(), cells.begin() + 6),
        (std::vector<Cell>{{129, 257}, {257, 129}, {129, 129}, {65, 129}, {129, 65}, {65, 65}}));

    std::vector<std::vector<int>> times(258, std::vector<int>(258, 0));
    for (const Cell& c : cells) ++times[c.x][c.y];
    for (int x = 1; x <= 257; ++x) {
        for (int y = 1; y <= 257; ++y) {
            const bool preset = x == 1 || y == 1 || (x == 257 && y == 257);
            EXPECT_EQ(times[x][y], preset ? 0 : 1) << "cell " << x << ", " << y;
        }
    }
}

}  // namespace
