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

    # Built with clang, the same build carries the libFuzzer targets (tests/fuzz): everything is
    # instrumented for the fuzzer too, which the test programs simply ignore. Two checks stay
    # recoverable so that scripts/sanitizers/ubsan.supp can pass the framework's own faults; any
    # other report still stops the program (UBSAN_OPTIONS=halt_on_error=1).
    if (CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options (-fsanitize=fuzzer-no-link -fsanitize-recover=signed-integer-overflow,enum)
        set (QUENBY_FUZZ_TARGETS ON)
    endif()
elseif (QUENBY_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (NOT QUENBY_SANITIZE STREQUAL "")
    message (FATAL_ERROR "QUENBY_SANITIZE must be empty, 'address' (with undefined; clang adds the fuzz targets) "
                         "or 'thread'")
endif()

# Our libraries end up inside the plug-in's shared objects, which export only their entry points.
function (quenby_library_properties target)
    set_target_properties (${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
