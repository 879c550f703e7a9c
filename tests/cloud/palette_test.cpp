// The palette must give exactly what mix gives, for every value a run can paint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "cloud/setpoint.h"
#include "tests/support/recording.h"

namespace {

using cloud::Colour;
using cloud::pack;

struct Pair {
    Colour high, low;
};

// Extremes first (every channel crosses all 255 halves, both ways), equal colours,
// neighbours one apart, then random pairs.
std::vector<Pair> pairs() {
    std::vector<Pair> list = {{pack(255, 255, 255), 0},
                              {0, pack(255, 255, 255)},
                              {pack(255, 0, 128), pack(0, 255, 127)},
                              {pack(17, 130, 201), pack(17, 130, 201)},
                              {pack(1, 0, 254), pack(0, 1, 255)},
                              {pack(204, 119, 34), pack(17, 130, 201)}};
    std::mt19937 random(20261213);
    std::uniform_int_distribution<Colour> colour(0, 0xFFFFFF);
    while (list.size() < 300) list.push_back({colour(random), colour(random)});
    return list;
}

// The values next to which a bin could go wrong: every whole number, every bin edge,
// and for each channel the value where its exact mix is k + 0.5, each with its float
// neighbours.
std::vector<float> risky(const Pair& pair) {
    std::vector<float> values;
    const auto around = [&](float v) {
        float below = v, above = v;
        values.push_back(v);
        for (int step = 0; step < 3; ++step) {
            below = std::nextafter(below, -1.0f);
            above = std::nextafter(above, 256.0f);
            values.push_back(below);
            values.push_back(above);
        }
    };
    for (int whole = 0; whole <= 255; ++whole) around(static_cast<float>(whole));
    for (int bin = 0; bin <= cloud::lastbin; ++bin)
        around(static_cast<float>(bin) / cloud::binsperunit);
    const int channels[3][2] = {{cloud::red(pair.high), cloud::red(pair.low)},
                                {cloud::green(pair.high), cloud::green(pair.low)},
                                {cloud::blue(pair.high), cloud::blue(pair.low)}};
    for (const auto& [high, low] : channels) {
        if (high == low) continue;
        for (int k = std::min(high, low); k < std::max(high, low); ++k)
            around(static_cast<float>((k + 0.5 - low) * 255 / (high - low)));
    }
    return values;
}

TEST(Palette, GivesExactlyWhatMixGives) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0, 255);
    long checked = 0, differing = 0;
    auto palette = std::make_unique<cloud::Palette>();  // rebuilt over the last pair, as runs do
    for (const Pair& pair : pairs()) {
        cloud::buildpalette(*palette, pair.high, pair.low);
        std::vector<float> values = risky(pair);
        for (int i = 0; i < 10000; ++i) values.push_back(value(random));
        for (float v : values) {
            ++checked;
            if (cloud::lookup(*palette, v) != cloud::mix(pair.high, pair.low, v)) {
                if (++differing <= 5)
                    ADD_FAILURE() << std::hex << "high " << pair.high << " low " << pair.low
                                  << std::hexfloat << " value " << v;
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << checked << " values";
    EXPECT_GT(checked, 5'000'000);
}

// Each half a channel's mix crosses spoils the bin it falls in, or the two it falls
// between, and no other. One channel's halves lie binsperunit or more bins apart, so
// at least the channel with the most halves has bins of its own.
TEST(Palette, MarksOnlyTheBinsAHalfFallsIn) {
    auto palette = std::make_unique<cloud::Palette>();
    for (const Pair& pair : pairs()) {
        cloud::buildpalette(*palette, pair.high, pair.low);
        int unsure = 0;
        for (Colour c : palette->colours) unsure += c == cloud::unsure;
        const int r = std::abs(cloud::red(pair.high) - cloud::red(pair.low));
        const int g = std::abs(cloud::green(pair.high) - cloud::green(pair.low));
        const int b = std::abs(cloud::blue(pair.high) - cloud::blue(pair.low));
        EXPECT_GE(unsure, std::max({r, g, b})) << std::hex << pair.high << " " << pair.low;
        EXPECT_LE(unsure, 2 * (r + g + b)) << std::hex << pair.high << " " << pair.low;
    }
}

// Callers that set the colours themselves and call setpoint get their mix, also after
// changing them.
TEST(Palette, FollowsTheColoursSetpointIsGiven) {
    auto cloud = std::make_unique<cloud::Cloud>();
    testing_support::RecordingArea map;
    const float value = 100.25f;
    const Pair first{pack(255, 0, 0), pack(0, 0, 255)}, second{pack(10, 200, 30), pack(250, 5, 90)};

    for (const Pair& pair : {first, second, first}) {
        cloud::setcolours(*cloud, pair.high, pair.low);
        cloud::setpoint(*cloud, map, 3, 4, value);
        EXPECT_EQ(map.paintings.back().colour, cloud::mix(pair.high, pair.low, value));
    }
    ASSERT_NE(cloud::mix(first.high, first.low, value), cloud::mix(second.high, second.low, value));
}

}  // namespace
