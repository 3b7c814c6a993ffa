# Release files rebuilt from the same commit are identical byte for byte, whoever builds them and in
# whatever folder: the time stamped into binaries and packages is the last commit's, and no path of
# the build machine is compiled in.
#
# QUENBY_SOURCE_DATE_EPOCH, in seconds since 1970, is taken from the environment's SOURCE_DATE_EPOCH
# when set, else from the last commit of the git checkout, else from packaging/source-date-epoch,
# which `git archive` fills in for a source tarball (see .gitattributes). It is read when CMake
# configures the build. Include this after the framework is found (JUCE_MODULES_DIR).

set (quenby_epoch "")
if (DEFINED ENV{SOURCE_DATE_EPOCH})
    set (quenby_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package (Git QUIET)
    if (GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
        execute_process (COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE quenby_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if (NOT quenby_epoch AND EXISTS "${PROJECT_SOURCE_DIR}/packaging/source-date-epoch")
        file (STRINGS "${PROJECT_SOURCE_DIR}/packaging/source-date-epoch" quenby_epoch LIMIT_COUNT 1)
    endif()
endif()
if (NOT quenby_epoch MATCHES "^[0-9]+$")
    message (FATAL_ERROR "No source date: set SOURCE_DATE_EPOCH to the release's time in seconds since 1970 "
                         "(found '${quenby_epoch}')")
endif()
set (QUENBY_SOURCE_DATE_EPOCH "${quenby_epoch}")
set (ENV{SOURCE_DATE_EPOCH} "${QUENBY_SOURCE_DATE_EPOCH}") # for string (TIMESTAMP) from here on
message (STATUS "Source date (SOURCE_DATE_EPOCH): ${QUENBY_SOURCE_DATE_EPOCH}")

# juce_core stamps __DATE__ and __TIME__ into every binary. They are given as the source date on
# that one file's command line, which ccache hashes (its time_macros sloppiness, which the builds
# need for precompiled headers, would ignore the SOURCE_DATE_EPOCH the compiler reads), so a new
# commit recompiles that file alone.
string (TIMESTAMP quenby_month "%b" UTC)
string (TIMESTAMP quenby_day "%d" UTC)
string (TIMESTAMP quenby_year "%Y" UTC)
string (TIMESTAMP quenby_time "%H:%M:%S" UTC)
string (REGEX REPLACE "^0" " " quenby_day "${quenby_day}") # "Dec  1 2026", as the compiler writes it
set_property (SOURCE "${JUCE_MODULES_DIR}/juce_core/juce_core.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
    "__DATE__=\"${quenby_month} ${quenby_day} ${quenby_year}\"" "__TIME__=\"${quenby_time}\"")
set_property (SOURCE "${JUCE_MODULES_DIR}/juce_core/juce_core.cpp" APPEND PROPERTY COMPILE_OPTIONS
    -Wno-builtin-macro-redefined)

# The Windows linker stamps its header time from SOURCE_DATE_EPOCH.
foreach (lang C CXX)
    set (CMAKE_${lang}_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${QUENBY_SOURCE_DATE_EPOCH}"
        ${CMAKE_${lang}_LINKER_LAUNCHER})
endforeach()

# Source and build folders recorded as relative names: in __FILE__, in debug information and in
# anything else the compiler writes down. The build folder is named last, as it may lie inside the
# source folder and the last matching map wins.
add_compile_options (
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
