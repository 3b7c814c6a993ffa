# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (packages g++-mingw-w64-x86-64-posix,
# gcc-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64, libz-mingw-w64-dev).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/windows-x64-mingw.cmake
#         -DQUENBY_WINDOWS_DEPS=<prefix of the Windows libpng and libjpeg> ...
#
# tools/windows/build-windows.sh sets all of this up.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the unsuffixed compilers are the win32 model, whose GCC 12 runtime has no
# std::mutex or std::thread, which JUCE needs.
set (quenby_mingw x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${quenby_mingw}-gcc-posix)
set (CMAKE_CXX_COMPILER ${quenby_mingw}-g++-posix)
set (CMAKE_RC_COMPILER ${quenby_mingw}-windres)
set (CMAKE_AR ${quenby_mingw}-ar CACHE FILEPATH "")
set (CMAKE_RANLIB ${quenby_mingw}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the mingw-w64 tree and the deps prefix only; programs (juceaide,
# pkg-config, python) from the build machine. CMake packages from both: Debian's JUCE package lives
# in the build machine's multiarch folder.
set (CMAKE_FIND_ROOT_PATH /usr/${quenby_mingw})
if (QUENBY_WINDOWS_DEPS)
    list (APPEND CMAKE_FIND_ROOT_PATH "${QUENBY_WINDOWS_DEPS}")
endif()
list (APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUENBY_WINDOWS_DEPS)
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config reads the Windows libraries' .pc files, never the build machine's.
set (ENV{PKG_CONFIG_LIBDIR} "${QUENBY_WINDOWS_DEPS}/lib/pkgconfig:/usr/${quenby_mingw}/lib/pkgconfig")
unset (ENV{PKG_CONFIG_PATH})

# Static archives only, so that nothing links an import library of a DLL we would have to ship.
set (CMAKE_FIND_LIBRARY_SUFFIXES .a)
set (ZLIB_USE_STATIC_LIBS ON)

# The C and C++ runtimes and winpthreads linked in: the bundles need no compiler DLLs.
set (quenby_static_runtime "-static -static-libgcc -static-libstdc++")
set (CMAKE_EXE_LINKER_FLAGS_INIT "${quenby_static_runtime}")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "${quenby_static_runtime}")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "${quenby_static_runtime}")

# Release binaries without their symbol tables, which are about 40 % of the size.
foreach (kind EXE SHARED MODULE)
    set (CMAKE_${kind}_LINKER_FLAGS_RELEASE_INIT "-s")
endforeach()
