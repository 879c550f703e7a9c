#pragma once

#include <ostream>

namespace testing_support {

// A table's case is shown by its name where a test reports it. A file takes it into the
// namespace of its cases (`using testing_support::PrintTo;`), where GoogleTest looks.
template <typename Case>
requires requires(const Case& c) {
    *static_cast<std::ostream*>(nullptr) << c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace testing_support
