#pragma once

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testing_support {

// The shortest text that reads back as the same number: a case's name then tells apart
// values that differ only in their last digits (0.49999999 is not 0.5).
template <typename Number>
std::string shortest(Number value) {
    std::array<char, 64> text{};
#ifdef __cpp_lib_to_chars
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
#else
    // A library with no std::to_chars for floats (Emscripten's libc++): the fewest
    // significant digits that read back the same.
    for (int digits = 1;; ++digits) {
        std::snprintf(text.data(), text.size(), "%.*g", digits, static_cast<double>(value));
        Number back;
        if constexpr (sizeof(Number) == sizeof(float))
            back = std::strtof(text.data(), nullptr);
        else
            back = std::strtod(text.data(), nullptr);
        if (back == value) return text.data();
    }
#endif
}

}  // namespace testing_support
