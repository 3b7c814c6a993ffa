# Compiler-wide settings that every target shares.

find_program (CCACHE_PROGRAM ccache)
if (CCACHE_PROGRAM)
    set (CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

if (NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set (CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The chorus arithmetic is written in a fixed order; fused or reassociated operations would change
# the sound. Never -ffast-math, never -march=native in a shipped build.
add_compile_options ($<$<COMPILE_LANGUAGE:CXX>:-ffp-contract=off>)

# GCC 12 reports a false dangling pointer inside JUCE 7.0.5's ListenerList in every module that uses it.
if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    add_compile_options ($<$<COMPILE_LANGUAGE:CXX>:-Wno-dangling-pointer>)
endif()

if (QUENBY_SANITIZE STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (QUENBY_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (QUENBY_SANITIZE STREQUAL "fuzzer")
    # clang only: everything instrumented for libFuzzer; the fuzz targets link its driver (tests/fuzz).
    # Two checks stay recoverable so that scripts/sanitizers/ubsan.supp can pass JUCE's own faults.
    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined -fsanitize-recover=signed-integer-overflow,enum
                         -gline-tables-only)
    add_link_options (-fsanitize=address,undefined)
elseif (NOT QUENBY_SANITIZE STREQUAL "")
    message (FATAL_ERROR "QUENBY_SANITIZE must be empty, 'address', 'thread' or 'fuzzer'")
endif()

# Our libraries end up inside the plug-in's shared objects, which export only their entry points.
function (quenby_library_properties target)
    set_target_properties (${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
