#include "sharedpages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace shell {

SharedPages makesharedpages(std::size_t bytes) {
    const int descriptor = memfd_create("nebulae-map", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor == -1) return {};
    void* memory = MAP_FAILED;
    if (ftruncate(descriptor, static_cast<off_t>(bytes)) == 0 &&
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED) {
        close(descriptor);
        return {};
    }
    return {descriptor, memory, bytes};
}

}  // namespace shell
