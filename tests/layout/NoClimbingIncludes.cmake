# Fails when a C or C++ file of ours includes a path with a ".." in it. A quoted include is looked up
# beside the including file before the include path, so "../x.h" reaches past every part's include
# root; an angled one with ".." climbs out of the root it is found under. Either way the file sees a
# part its target does not link, which the probes cannot catch. No file needs it: each part's
# headers are reached through its own include root.
#
#   cmake -DROOT=<folder> -DFOLDERS=<a;b;...> -P NoClimbingIncludes.cmake
# looks at every C/C++ file under ROOT/<folder> for each folder, leaving out this suite's own
# fixture (which holds one such include on purpose) unless ROOT is the fixture.

if (NOT ROOT OR NOT FOLDERS)
    message (FATAL_ERROR "usage: cmake -DROOT=<folder> -DFOLDERS=<a;b;...> -P NoClimbingIncludes.cmake")
endif()

include ("${CMAKE_CURRENT_LIST_DIR}/../support/CodeFiles.cmake")
quenby_code_files (files "${ROOT}" "${FOLDERS}")
list (FILTER files EXCLUDE REGEX "^${ROOT}/tests/layout/climbing/")

set (offences 0)
list (LENGTH files count)
foreach (file IN LISTS files)
    file (STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*/)?\\.\\.[/\">]")
    foreach (line IN LISTS lines)
        file (RELATIVE_PATH name "${ROOT}" "${file}")
        string (STRIP "${line}" line)
        message ("${name}: ${line}")
        math (EXPR offences "${offences} + 1")
    endforeach()
endforeach()

if (offences GREATER 0)
    message (FATAL_ERROR "${offences} include(s) climb out of their folder: include the header through "
                         "the include root of a part the target links instead")
endif()

message ("${count} files, no include climbs out of its folder")
