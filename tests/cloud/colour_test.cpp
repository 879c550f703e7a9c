#include <gtest/gtest.h>

#include "cloud/setpoint.h"
#include "tests/support/named.h"
#include "tests/support/shortest.h"

namespace {

using testing_support::PrintTo;

using cloud::Colour;

struct Packing {
    int red, green, blue;
    Colour packed;
};

void PrintTo(const Packing& p, std::ostream* os) {
    *os << p.red << "," << p.green << "," << p.blue;
}

class ColourPacking : public testing::TestWithParam<Packing> {};

TEST_P(ColourPacking, RedIsTheLowestByteAndBlueTheThird) {
    const Packing p = GetParam();
    EXPECT_EQ(cloud::pack(p.red, p.green, p.blue), p.packed);
    EXPECT_EQ(cloud::red(p.packed), p.red);
    EXPECT_EQ(cloud::green(p.packed), p.green);
    EXPECT_EQ(cloud::blue(p.packed), p.blue);
}

INSTANTIATE_TEST_SUITE_P(Channels, ColourPacking,
                         testing::Values(Packing{0, 0, 0, 0x000000}, Packing{255, 0, 0, 0x0000FF},
                                         Packing{0, 255, 0, 0x00FF00}, Packing{0, 0, 255, 0xFF0000},
                                         Packing{0x12, 0x34, 0x56, 0x563412},
                                         Packing{255, 255, 255, 0xFFFFFF}));

struct Rounding {
    double value;
    int rounded;
};

void PrintTo(const Rounding& p, std::ostream* os) {
    *os << testing_support::shortest(p.value);
}

class HalvesToEven : public testing::TestWithParam<Rounding> {};

TEST_P(HalvesToEven, RoundsToTheNearestWholeNumber) {
    EXPECT_EQ(cloud::roundhalfeven(GetParam().value), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Values, HalvesToEven,
                         testing::Values(Rounding{0.0, 0}, Rounding{0.5, 0}, Rounding{1.5, 2},
                                         Rounding{2.5, 2}, Rounding{127.5, 128},
                                         Rounding{254.5, 254}, Rounding{0.49999999, 0},
                                         Rounding{0.50000001, 1}, Rounding{3.7, 4},
                                         Rounding{254.99998479, 255}, Rounding{255.0, 255}));

struct Mixing {
    const char* name;
    Colour high, low;
    float value;
    Colour mixed;
};

class ColourMix : public testing::TestWithParam<Mixing> {};

TEST_P(ColourMix, MixesHighAndLowInProportionToTheValue) {
    const Mixing m = GetParam();
    EXPECT_EQ(cloud::mix(m.high, m.low, m.value), m.mixed);
}

constexpr Colour red = cloud::pack(255, 0, 0);
constexpr Colour black = 0;
constexpr Colour teal = cloud::pack(17, 130, 201);
constexpr Colour ochre = cloud::pack(204, 119, 34);

INSTANTIATE_TEST_SUITE_P(
    Values, ColourMix,
    testing::Values(Mixing{"fullvalueishigh", teal, ochre, 255, teal},
                    Mixing{"zeroislow", teal, ochre, 0, ochre},
                    Mixing{"halfwayredroundstoeven", red, black, 127.5f, cloud::pack(128, 0, 0)},
                    Mixing{"quarter", cloud::pack(0, 100, 200), cloud::pack(100, 0, 40), 63.75f,
                           cloud::pack(75, 25, 80)},
                    Mixing{"eachchannelonitsown", teal, ochre, 51, cloud::pack(167, 121, 67)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
