# Fails when clang-format would change any C or C++ file under ROOT/<folder> for each of FOLDERS,
# with the repository's .clang-format (STYLE) and the clang-format that
# scripts/install-dependencies.sh installs (CLANG_FORMAT): another version formats some lines
# differently, so the check names its version rather than taking whichever is first on the path.
#
#   cmake -DCLANG_FORMAT=<program> -DSTYLE=<.clang-format> -DROOT=<folder> -DFOLDERS=<a;b;...>
#         -P CheckFormat.cmake

if (NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
    message (FATAL_ERROR "clang-format-14 is not installed: run scripts/install-dependencies.sh --tests")
endif()

include ("${CMAKE_CURRENT_LIST_DIR}/../support/CodeFiles.cmake")
quenby_code_files (files "${ROOT}" "${FOLDERS}")
list (LENGTH files count)

execute_process (COMMAND "${CLANG_FORMAT}" "--style=file:${STYLE}" --dry-run --Werror ${files}
                 RESULT_VARIABLE result)

if (NOT result EQUAL 0)
    message (FATAL_ERROR "clang-format would change the files above: run\n"
                         "  ${CLANG_FORMAT} --style=file:${STYLE} -i FILE...")
endif()

message ("${count} files, each as clang-format writes it")
