# Cross-building quorvex.exe for 64-bit Windows from Debian with mingw-w64
# (g++-mingw-w64-x86-64-posix: the POSIX threads model, which std::thread
# needs), its tests run under wine:
#
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(quorvex_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${quorvex_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quorvex_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${quorvex_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${quorvex_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Everything linked in (the C and C++ runtimes, winpthreads): quorvex.exe
# runs from any directory with no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# ctest (and GoogleTest's test discovery) runs the programs under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
