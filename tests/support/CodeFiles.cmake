# For the scripts that check every C and C++ file of ours (run with cmake -P):
# quenby_code_files (OUT ROOT FOLDERS) sets OUT to the C and C++ files under ROOT/<folder> for each
# of FOLDERS, the browser tests' Node packages left out, and fails when there are none.

function (quenby_code_files out root folders)
    set (globs "")
    foreach (folder IN LISTS folders)
        if (NOT IS_DIRECTORY "${root}/${folder}")
            message (FATAL_ERROR "no folder ${root}/${folder}")
        endif()
        foreach (extension h hpp hh c cc cpp cxx mm inc ipp)
            list (APPEND globs "${root}/${folder}/*.${extension}")
        endforeach()
    endforeach()

    file (GLOB_RECURSE files LIST_DIRECTORIES false ${globs})
    list (FILTER files EXCLUDE REGEX "/node_modules/")

    if (NOT files)
        message (FATAL_ERROR "no C or C++ files under ${root} in ${folders}")
    endif()

    set (${out} "${files}" PARENT_SCOPE)
endfunction()
