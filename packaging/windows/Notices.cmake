# THIRD-PARTY-NOTICES.txt for the Windows zip and installer (QUENBY_WINDOWS_NOTICES names it): the
# licences of the code the Windows binaries link in statically, written by make_notices.py when
# configuring. Its inputs are installed files, not built ones, so a change to any of them (a new
# Windows libraries folder, an upgraded Debian package) configures again.

if (NOT WIN32)
    return()
endif()

find_package (Python3 REQUIRED COMPONENTS Interpreter)
set (QUENBY_WINDOWS_NOTICES "${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt")
set (quenby_notices_script "${CMAKE_CURRENT_LIST_DIR}/make_notices.py")
if (NOT (QUENBY_WINDOWS_DEPS AND EXISTS "${QUENBY_WINDOWS_DEPS}/share/licences/versions"))
    message (FATAL_ERROR "QUENBY_WINDOWS_DEPS (${QUENBY_WINDOWS_DEPS}) holds no licences of the Windows "
        "libraries: build them with tools/windows/build-deps.sh")
endif()
# The script prints the files it read, which are what it depends on.
execute_process (
    COMMAND "${Python3_EXECUTABLE}" "${quenby_notices_script}" "${QUENBY_WINDOWS_NOTICES}"
        "${QUENBY_WINDOWS_DEPS}" "${JUCE_MODULES_DIR}"
    OUTPUT_VARIABLE quenby_notices_inputs
    RESULT_VARIABLE quenby_notices_result)
if (NOT quenby_notices_result EQUAL 0)
    message (FATAL_ERROR "THIRD-PARTY-NOTICES.txt could not be written")
endif()
string (REPLACE "\n" ";" quenby_notices_inputs "${quenby_notices_inputs}")
set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${quenby_notices_script}"
    ${quenby_notices_inputs})
