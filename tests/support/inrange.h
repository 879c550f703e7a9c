#pragma once

#include <gtest/gtest.h>

#include "cloud/cloud.h"

namespace testing_support {

// Whether every cell of a picture holds a value from 0 to 255; the first that does not.
inline testing::AssertionResult valuesinrange(const cloud::Cloud& cloud) {
    for (int x = 1; x <= cloud::cells; ++x) {
        for (int y = 1; y <= cloud::cells; ++y) {
            const float value = cloud.grid[x][y];
            if (!(value >= 0 && value <= 255)) {
                return testing::AssertionFailure()
                       << "cell " << x << ", " << y << " holds " << value;
            }
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace testing_support
