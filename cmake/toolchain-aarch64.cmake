# Cross build for 64-bit ARM Linux on a Debian machine with multiarch arm64
# libraries (see scripts/arm64-check):
#   cmake -S . -B build-arm64 --toolchain cmake/toolchain-aarch64.cmake
# Libraries and headers come from the distribution's arm64 packages, so the
# sysroot is the machine's own root; tests run through qemu user emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The sysroot is "/": with the library architecture set, find_library and
# find_package look in /usr/lib/aarch64-linux-gnu; the host's x86-64
# libraries are kept out of every search.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

# pkg-config with Debian's arm64 personality (arm64 .pc files only).
find_program(SHOOTER_CROSS_PKG_CONFIG aarch64-linux-gnu-pkg-config)
if(SHOOTER_CROSS_PKG_CONFIG)
  set(PKG_CONFIG_EXECUTABLE ${SHOOTER_CROSS_PKG_CONFIG} CACHE FILEPATH "arm64 pkg-config")
endif()

# Test programs and gtest discovery run under qemu.
find_program(SHOOTER_QEMU_AARCH64 qemu-aarch64-static qemu-aarch64)
if(SHOOTER_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SHOOTER_QEMU_AARCH64})
endif()
