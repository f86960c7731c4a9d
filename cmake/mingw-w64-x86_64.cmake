# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (posix thread model: the
# win32 one has no std::thread) against the static prefix of scripts/windows/deps.sh, given as
# KESTRUNE_WIN_PREFIX (a cache entry or the environment).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KESTRUNE_WIN_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTRUNE_WIN_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRUNE_WIN_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRUNE_WIN_HOST}-windres)

if(NOT KESTRUNE_WIN_PREFIX)
  set(KESTRUNE_WIN_PREFIX $ENV{KESTRUNE_WIN_PREFIX})
endif()
if(NOT KESTRUNE_WIN_PREFIX)
  message(FATAL_ERROR "KESTRUNE_WIN_PREFIX names no prefix: run scripts/windows/deps.sh first")
endif()
# Kept for the try_compile projects CMake starts while configuring.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTRUNE_WIN_PREFIX)
set(ENV{KESTRUNE_WIN_PREFIX} ${KESTRUNE_WIN_PREFIX})

set(CMAKE_FIND_ROOT_PATH ${KESTRUNE_WIN_PREFIX} /usr/${KESTRUNE_WIN_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${KESTRUNE_WIN_PREFIX})

# pkg-config that sees only the prefix's static libraries; wx-config of the MSW build.
set(PKG_CONFIG_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/pkg-config
    CACHE FILEPATH "pkg-config for the Windows prefix")
set(wxWidgets_CONFIG_EXECUTABLE ${KESTRUNE_WIN_PREFIX}/bin/wx-config
    CACHE FILEPATH "wx-config of the Windows wxWidgets")

# Executables that need no DLL beside them: the C++ runtime and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# Test discovery would start Wine during the build; the tests are run directly instead.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
