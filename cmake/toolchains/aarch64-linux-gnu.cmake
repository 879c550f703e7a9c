# 64-bit Arm Linux with Debian's cross compiler (g++-aarch64-linux-gnu). Static
# executables, which ctest runs through qemu's user-mode emulator (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-linux-gnu.cmake)
