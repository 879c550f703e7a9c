# 64-bit RISC-V Linux with Debian's cross compiler (g++-riscv64-linux-gnu). Static
# executables, which ctest runs through qemu's user-mode emulator (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-linux-gnu.cmake)
