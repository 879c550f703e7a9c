#pragma once

#include <array>
#include <charconv>
#include <string>

namespace testing_support {

// The shortest text that reads back as the same number: a case's name then tells apart
// values that differ only in their last digits (0.49999999 is not 0.5).
template <typename Number>
std::string shortest(Number value) {
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

}  // namespace testing_support
