// The window's layout in twips, on screens of every scaling: what both windows fit.

#include <gtest/gtest.h>

#include "shell/core/fit.h"
#include "shell/core/twips.h"

namespace {

struct Fitting {
    const char* name;
    cloud::Extent client, map;
};

void PrintTo(const Fitting& p, std::ostream* os) {
    *os << p.name;
}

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

}  // namespace
