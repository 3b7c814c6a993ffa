# Release files rebuilt from the same commit are identical byte for byte, whoever builds them and in
# whatever folder: the time stamped into binaries and packages is the last commit's, and no path of
# the build machine is compiled in.
#
# QUENBY_SOURCE_DATE_EPOCH, in seconds since 1970, is taken from the environment's SOURCE_DATE_EPOCH
# when set, else from the last commit of the git checkout, else from packaging/source-date-epoch,
# which `git archive` fills in for a source tarball (see .gitattributes).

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
message (STATUS "Source date (SOURCE_DATE_EPOCH): ${QUENBY_SOURCE_DATE_EPOCH}")

# The compilers stamp __DATE__ and __TIME__ (juce_core does) from SOURCE_DATE_EPOCH, and the
# Windows linker its header time, so both run with it set. ccache hashes the variable only without
# its time_macros sloppiness, which would hand out objects stamped with another commit's date.
foreach (lang C CXX)
    foreach (step COMPILER LINKER)
        set (CMAKE_${lang}_${step}_LAUNCHER "${CMAKE_COMMAND}" -E env --unset=CCACHE_SLOPPINESS
            "SOURCE_DATE_EPOCH=${QUENBY_SOURCE_DATE_EPOCH}" ${CMAKE_${lang}_${step}_LAUNCHER})
    endforeach()
endforeach()

# Source and build folders recorded as relative names: in __FILE__, in debug information and in
# anything else the compiler writes down. The build folder is named last, as it may lie inside the
# source folder and the last matching map wins.
add_compile_options (
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
