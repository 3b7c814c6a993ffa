# Debian's JUCE 7.0.5 (package juce-modules-source) with the system libraries it was stripped of.

find_package (JUCE 7.0.5 CONFIG REQUIRED)
find_package (PkgConfig REQUIRED)
pkg_check_modules (QUENBY_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
