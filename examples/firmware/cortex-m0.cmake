# Cross-compiling the example firmware for a Cortex-M0 with Debian's gcc-arm-none-eabi:
#   cmake -S examples/firmware -B build/firmware-m0 \
#         -DCMAKE_TOOLCHAIN_FILE=examples/firmware/cortex-m0.cmake -Dglyphpak_DIR=...
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_SIZE arm-none-eabi-size)
# No C library to link a test program against: the compiler is checked with a library. Loops
# stay loops rather than calls of memset and memcpy, which a firmware without a C library lacks.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_FLAGS_INIT "-mcpu=cortex-m0 -mthumb -Os -ffreestanding -ffunction-sections -fdata-sections -fno-tree-loop-distribute-patterns")
# glyphpak's programs run on the machine that builds: the package is found where it was
# installed, not in a firmware sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
