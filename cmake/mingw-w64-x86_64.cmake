# Cross toolchain for 64-bit Windows console builds with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64-posix), with Wine as the runner for tests.
#
#   cmake -S . -B build-win -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Before ctest, set WINEDEBUG=-all and a WINEPREFIX, and start one lasting
# wineserver with every standard stream detached:
#
#   wineserver -p </dev/null >/dev/null 2>&1
#   /usr/lib/wine/wine64 wineboot.exe </dev/null >/dev/null 2>&1
#
# Otherwise the first Wine process of a run starts Wine's service processes,
# they inherit its stdout/stderr pipes, and whoever captures that output
# (CTest, Python's subprocess) waits for them: about 2.5 s per run without a
# lasting server, forever with one that was not started detached.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)

# The -posix compilers use the winpthreads thread model, so std::thread and
# std::mutex are there.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# Link everything statically so the .exe runs on its own, without
# libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Headers and libraries come from the target sysroot only; programs (code
# generators, the test runner) come from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
# The libraries scripts/test builds from Debian's sources (libpng, FreeType, cpp-httplib's header),
# a prefix of their own.
if(GLYPHPAK_WINDOWS_LIBRARIES)
  list(APPEND CMAKE_FIND_ROOT_PATH ${GLYPHPAK_WINDOWS_LIBRARIES})
endif()
# Debian's MinGW zlib comes as a DLL and a static library; the static one keeps the .exe alone.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# add_test() and gtest_discover_tests() start the built .exe files through
# this. Debian installs the 64-bit loader as /usr/lib/wine/wine64 and only a
# `wine` wrapper script on PATH, so look there too.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MINGW_WINE NAMES wine64 wine PATHS /usr/lib/wine)
  if(MINGW_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MINGW_WINE})
  endif()
endif()
