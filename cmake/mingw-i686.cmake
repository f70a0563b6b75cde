# Cross build for Windows x86 with the mingw-w64 i686 compiler (posix thread model); programs run under
# Wine, so CTest and test discovery work as they do natively.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ZIVURI_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZIVURI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZIVURI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZIVURI_MINGW_PREFIX}-windres)

# Floating point in SSE registers, as on x86-64: the same rounding on both builds (x87's extended
# precision would round differently).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/${ZIVURI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine with a prefix of its own in the build folder; its chatter is off, and it offers to install no .NET
# or browser engine.
find_program(ZIVURI_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${ZIVURI_WINE})
