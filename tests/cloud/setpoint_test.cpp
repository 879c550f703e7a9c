#include <gtest/gtest.h>

#include <memory>

#include "cloud/setpoint.h"
#include "tests/support/recording.h"

namespace {

using testing_support::Painting;
using testing_support::RecordingArea;

struct AreaSize {
    float width, height;
};

void PrintTo(const AreaSize& p, std::ostream* os) {
    *os << p.width << "x" << p.height;
}

class CellRectangles : public testing::TestWithParam<AreaSize> {};

// The 257 columns span the area's width exactly, and the 257 rows its height.
TEST_P(CellRectangles, FirstAndLastCellsReachTheAreasEdges) {
    const auto [width, height] = GetParam();
    auto cloud = std::make_unique<cloud::Cloud>();
    RecordingArea map;
    map.size = {width, height};

    cloud::setpoint(*cloud, map, 1, 1, 42);
    cloud::setpoint(*cloud, map, 257, 257, 42);
    cloud::setpoint(*cloud, map, 257, 1, 42);

    const float w = width / 257, h = height / 257;
    const Painting first = map.paintings[0], last = map.paintings[1], topright = map.paintings[2];
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.width, w);
    EXPECT_EQ(first.height, h);
    EXPECT_FLOAT_EQ(last.left, 256 * width / 257);
    EXPECT_FLOAT_EQ(last.top, 256 * height / 257);
    EXPECT_NEAR(last.left + last.width, width, width * 1e-6);
    EXPECT_NEAR(last.top + last.height, height, height * 1e-6);
    EXPECT_EQ(topright.left, last.left);
    EXPECT_EQ(topright.top, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellRectangles,
                         testing::Values(AreaSize{5550, 5265}, AreaSize{2760, 1760},
                                         AreaSize{257, 257}, AreaSize{15, 4000},
                                         AreaSize{57600, 32400}));

TEST(Setpoint, EmptyAreaGetsEmptyRectangles) {
    auto cloud = std::make_unique<cloud::Cloud>();
    RecordingArea map;
    map.size = {0, 0};
    cloud::setpoint(*cloud, map, 200, 100, 7);
    ASSERT_EQ(map.paintings.size(), 1u);
    EXPECT_EQ(map.paintings[0].width, 0);
    EXPECT_EQ(map.paintings[0].height, 0);
    EXPECT_EQ(cloud->grid[200][100], 7);
}

TEST(Setpoint, StoresTheValueAndPaintsItsMixAtOnce) {
    auto cloud = std::make_unique<cloud::Cloud>();
    cloud::setcolours(*cloud, cloud::pack(255, 0, 0), cloud::pack(0, 0, 255));
    RecordingArea map;

    cloud::setpoint(*cloud, map, 10, 20, 255);
    cloud::setpoint(*cloud, map, 10, 20, 0);  // setting it again replaces and repaints

    EXPECT_EQ(cloud->grid[10][20], 0);
    ASSERT_EQ(map.paintings.size(), 2u);
    EXPECT_EQ(map.paintings[0].colour, cloud->highcolour);
    EXPECT_EQ(map.paintings[1].colour, cloud->lowcolour);
    for (const Painting& p : map.paintings) {
        EXPECT_EQ(testing_support::cellof(p), (testing_support::Cell{10, 20}));
    }
}

}  // namespace
