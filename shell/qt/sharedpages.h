#pragma once

#include <cstddef>

namespace shell {

// Pages of memory in no file system and under no name, to be shared with a display server
// by their descriptor: the server maps the very pages the program paints in. Sealed at
// their size, so that the server's mapping can never lose pages under it.
struct SharedPages {
    int descriptor = -1;  // the caller's to hand on or close
    void* memory = nullptr;
    std::size_t bytes = 0;
};

// `bytes` of such pages, mapped for reading and writing; none (descriptor -1) where the
// system gives none.
SharedPages makesharedpages(std::size_t bytes);

}  // namespace shell
