# 64-bit IBM Z Linux (big-endian) with Debian's cross compiler (g++-s390x-linux-gnu). Static
# executables, which ctest runs through qemu's user-mode emulator (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-linux-gnu.cmake)
