# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
#
#   cmake -S . -B build-win -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DTARNWELL_QT_MINGW_DIR=/var/cache/tarnwell-converter/qt-6.4.2-x86_64-w64-mingw32
#
# Programs built here run under Wine through scripts/windows/wine.sh, which CTest uses as
# the cross-compiling emulator.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNWELL_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model: the core uses std::mutex and std::thread, which the win32 model
# of GCC 12 lacks.
find_program(CMAKE_C_COMPILER NAMES ${TARNWELL_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TARNWELL_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TARNWELL_MINGW_TRIPLE}-windres REQUIRED)
find_program(CMAKE_AR NAMES ${TARNWELL_MINGW_TRIPLE}-gcc-ar-posix ${TARNWELL_MINGW_TRIPLE}-ar)
find_program(CMAKE_RANLIB NAMES ${TARNWELL_MINGW_TRIPLE}-gcc-ranlib-posix ${TARNWELL_MINGW_TRIPLE}-ranlib)
find_program(CMAKE_OBJDUMP NAMES ${TARNWELL_MINGW_TRIPLE}-objdump)

# Search the MinGW sysroot (and the cached Qt) for libraries and headers, never the
# build machine's own /usr: a host zlib or libpng would link but not run.
set(CMAKE_FIND_ROOT_PATH /usr/${TARNWELL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in, so that an .exe or a DLL built here needs
# none of MinGW's DLLs beside it (only Windows' own; check with objdump -p). -static is
# safe with DLLs too: the Windows system libraries are import archives.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
endforeach()

# ---- Nothing below shapes the code compiled: scripts/windows/build-qt.sh keys its cached
# Qt on the lines above this one.

# The Wine runner, for CTest, try_run and add_custom_command steps that run a built program,
# with its Wine prefixes in the build tree (CTest runs each test in a folder of its own).
get_filename_component(_tarnwell_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT DEFINED TARNWELL_WINEPREFIX)
    set(TARNWELL_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
        "Folder of the Wine prefixes that run the programs built here")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${_tarnwell_root}/scripts/windows/wine.sh;--prefix;${TARNWELL_WINEPREFIX}")

# The Qt built for MinGW by scripts/windows/build-qt.sh. Its moc, uic and rcc are the
# build machine's: Debian's qt6-base-dev-tools of the same version.
set(TARNWELL_QT_MINGW_DIR "$ENV{TARNWELL_QT_MINGW_DIR}" CACHE PATH
    "Qt built for ${TARNWELL_MINGW_TRIPLE} (scripts/windows/build-qt.sh)")
if(TARNWELL_QT_MINGW_DIR)
    list(APPEND CMAKE_PREFIX_PATH "${TARNWELL_QT_MINGW_DIR}")
    list(APPEND CMAKE_FIND_ROOT_PATH "${TARNWELL_QT_MINGW_DIR}")
endif()
if(NOT DEFINED QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Host Qt, for moc, uic and rcc")
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
        "Host Qt's CMake packages")
endif()
# Try-compile projects see the toolchain again; pass the Qt location on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARNWELL_QT_MINGW_DIR TARNWELL_WINEPREFIX)
