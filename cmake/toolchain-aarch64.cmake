# Cross-builds Quorvex for arm64 Linux (a 64-bit Raspberry Pi, say) on an
# x86-64 Debian machine, with Debian's cross compiler and the arm64 libraries
# installed through multiarch (tools/install-deps --arm64):
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake
#
# ctest then runs every test program under qemu-user. The arm64 libraries
# live where multiarch puts them (/usr/lib/aarch64-linux-gnu, with the arm64
# loader as /lib/ld-linux-aarch64.so.1), so the emulator's root is the host's
# own: no binfmt registration is needed, each program is started through it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch: find_package and find_library look in the arm64 directories
# first (/usr/lib/aarch64-linux-gnu, its cmake/ packages).
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Named whole: the end-to-end tests run the program with an empty PATH.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 -L /)
