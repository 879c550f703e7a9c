// The window's layout on screens of every scaling: the margin, the map's place in the
// window's units, its extent in twips and its image in device pixels, all from the client
// area's size and scale.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/core/layout.h"
#include "shell/core/twips.h"
#include "tests/support/named.h"

namespace {

using testing_support::PrintTo;

struct Fitting {
    const char* name;
    cloud::Extent client, map;
};

class FittedMap : public testing::TestWithParam<Fitting> {};

TEST_P(FittedMap, KeepsTheSameMarginOnEverySideAndNeverGoesNegative) {
    const Fitting f = GetParam();
    const cloud::Extent map = core::fittedmap(f.client, 120, 120);
    EXPECT_EQ(map.width, f.map.width);
    EXPECT_EQ(map.height, f.map.height);
}

INSTANTIATE_TEST_SUITE_P(ClientAreas, FittedMap,
                         testing::Values(Fitting{"initial", {5790, 5505}, {5550, 5265}},
                                         Fitting{"smaller", {3000, 2000}, {2760, 1760}},
                                         Fitting{"justthemargins", {240, 240}, {0, 0}},
                                         Fitting{"narrowerthanthemargins", {239, 5000}, {0, 4760}},
                                         Fitting{"minimised", {0, 0}, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Scaling {
    int dpi;
    int client[2];  // the first client area, 5790 x 5505 twips, in pixels
    int margin;     // 120 twips
    float twipsperpixel;
};

void PrintTo(const Scaling& p, std::ostream* os) {
    *os << p.dpi << " dpi";
}

class Twips : public testing::TestWithParam<Scaling> {};

TEST_P(Twips, BecomeTheNearestWholePixelsAtTheScreensResolution) {
    const Scaling s = GetParam();
    EXPECT_EQ(core::topixels(core::clientwidth, s.dpi), s.client[0]);
    EXPECT_EQ(core::topixels(core::clientheight, s.dpi), s.client[1]);
    EXPECT_EQ(core::topixels(core::mapmargin, s.dpi), s.margin);
    EXPECT_EQ(core::totwips(1, s.dpi), s.twipsperpixel);
    EXPECT_EQ(core::totwips(s.margin, s.dpi), core::mapmargin) << "the margin is whole pixels";
    EXPECT_EQ(core::topixels(-30, s.dpi), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, Twips,
                         testing::Values(Scaling{96, {386, 367}, 8, 15},
                                         Scaling{120, {483, 459}, 10, 12},
                                         Scaling{144, {579, 551}, 12, 10},
                                         Scaling{192, {772, 734}, 16, 7.5f}),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "dpi"; });

// A client area at a scale, and what the core lays out there.
struct Laying {
    const char* name;
    int width, height;
    core::Scale scale;
    float margin;  // twips
    core::Place place;
    cloud::Extent map;  // twips
    int image[2];       // device pixels
    double pixelspertwip;
};

class Layouts : public testing::TestWithParam<Laying> {};

TEST_P(Layouts, PlaceTheMapAndSizeItsImageFromTheClientAreaAlone) {
    const Laying l = GetParam();
    const core::Layout fit = core::layout(l.width, l.height, l.scale);
    EXPECT_FLOAT_EQ(fit.margin, l.margin);
    EXPECT_EQ(fit.place, l.place);
    EXPECT_FLOAT_EQ(fit.map.width, l.map.width);
    EXPECT_FLOAT_EQ(fit.map.height, l.map.height);
    EXPECT_EQ(fit.imagewidth, l.image[0]);
    EXPECT_EQ(fit.imageheight, l.image[1]);
    EXPECT_DOUBLE_EQ(fit.pixelspertwip, l.pixelspertwip);
}

// Qt's pixels are 96 to the inch at any device pixel ratio; a Windows window's are its
// monitor's own, one device pixel each. A partly covered device pixel belongs to the image.
INSTANTIATE_TEST_SUITE_P(
    Screens, Layouts,
    testing::Values(Laying{"qt_ratio1",
                           386,
                           367,
                           {96, 1},
                           120,
                           {8, 8, 370, 351},
                           {5550, 5265},
                           {370, 351},
                           1.0 / 15},
                    Laying{"qt_ratio1_25",
                           386,
                           367,
                           {96, 1.25},
                           120,
                           {8, 8, 370, 351},
                           {5550, 5265},
                           {463, 439},
                           1.0 / 12},
                    Laying{"qt_ratio2",
                           386,
                           367,
                           {96, 2},
                           120,
                           {8, 8, 370, 351},
                           {5550, 5265},
                           {740, 702},
                           2.0 / 15},
                    Laying{"qt_ratio0_5",
                           386,
                           367,
                           {96, 0.5},
                           120,
                           {8, 8, 370, 351},
                           {5550, 5265},
                           {185, 176},
                           1.0 / 30},
                    Laying{"qt_ratio1_5_odd",
                           387,
                           368,
                           {96, 1.5},
                           120,
                           {8, 8, 371, 352},
                           {5565, 5280},
                           {557, 528},
                           0.1},
                    Laying{"win_120dpi",
                           483,
                           459,
                           {120, 1},
                           120,
                           {10, 10, 463, 439},
                           {5556, 5268},
                           {463, 439},
                           1.0 / 12},
                    Laying{"win_144dpi",
                           579,
                           551,
                           {144, 1},
                           120,
                           {12, 12, 555, 527},
                           {5550, 5270},
                           {555, 527},
                           0.1},
                    Laying{"win_192dpi",
                           772,
                           734,
                           {192, 1},
                           120,
                           {16, 16, 740, 702},
                           {5550, 5265},
                           {740, 702},
                           2.0 / 15},
                    // 8.33 pixels to 120 twips: the margin is 8 whole pixels, 115.2 twips.
                    Laying{"win_100dpi",
                           400,
                           300,
                           {100, 1},
                           115.2f,
                           {8, 8, 384, 284},
                           {5529.6f, 4089.6f},
                           {384, 284},
                           100.0 / 1440},
                    Laying{"minimised", 0, 0, {96, 2}, 120, {8, 8, 0, 0}, {0, 0}, {0, 0}, 2.0 / 15},
                    Laying{"narrowerthanthemargins",
                           10,
                           300,
                           {96, 1},
                           120,
                           {8, 8, 0, 284},
                           {0, 4260},
                           {0, 284},
                           1.0 / 15}),
    [](const auto& info) { return std::string(info.param.name); });

struct Drawability {
    const char* name;
    double ratio;
    bool drawable;
};

class Scales : public testing::TestWithParam<Drawability> {};

// The first window is 386 x 367 pixels at 96 dpi: at 85 device pixels each it would be
// 32,810 wide, more than a display takes.
TEST_P(Scales, AreDrawableWhenPositiveFiniteAndNotTooLarge) {
    const Drawability d = GetParam();
    EXPECT_EQ(core::drawable({96, d.ratio}), d.drawable);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, Scales,
    testing::Values(Drawability{"one", 1, true}, Drawability{"half", 0.5, true},
                    Drawability{"large", 84, true}, Drawability{"toolarge", 85, false},
                    Drawability{"zero", 0, false}, Drawability{"negative", -1, false},
                    Drawability{"notanumber", std::numeric_limits<double>::quiet_NaN(), false},
                    Drawability{"infinite", std::numeric_limits<double>::infinity(), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
