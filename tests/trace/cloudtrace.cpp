// cloudtrace: runs one generate of the real generator on a recording drawing area and
// prints what it painted, for tests and for looking at a run cell by cell (trace.h says
// what it reads and writes).

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "tests/trace/trace.h"

int main() {
#ifdef _WIN32
    // The trace is the same bytes on every system: no "\r\n" from a text-mode stdout.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return tracetool::cloudtrace(std::cin, std::cout, std::cerr);
}
