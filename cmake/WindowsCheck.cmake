# Gathers the Windows build's tests into one folder for a Windows machine, where
# `ctest --test-dir <folder>` runs them: the programs of bin/, and one test file whose commands lie
# beside it and run without the emulator. A test that runs through a program of the Linux build is left
# out and named in left-out.txt, so that nobody takes its absence for a pass.
# Usage: cmake -DBUILD=<Windows build folder> -DOUTPUT=<folder> -P cmake/WindowsCheck.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUTPUT})
file(COPY ${BUILD}/bin/ DESTINATION ${OUTPUT}/bin)

set(escaped_bin "${BUILD}/bin/")
string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" escaped_bin "${escaped_bin}")
file(GLOB_RECURSE lists ${BUILD}/tests/*/CTestTestfile.cmake)
list(SORT lists)
set(kept "")
set(left_out "")
# ctest reads the file by its bare name from within this folder, which leaves CMAKE_CURRENT_LIST_DIR empty.
set(text "# The tests of the Windows build, run with `ctest --test-dir` and this folder.
file(REAL_PATH \"\${CMAKE_CURRENT_LIST_FILE}\" check_file)
get_filename_component(check_folder \"\${check_file}\" DIRECTORY)
")
foreach(list ${lists})
    file(STRINGS ${list} lines REGEX "^(add_test|set_tests_properties)\\(")
    foreach(line ${lines})
        if(line MATCHES "^add_test\\(\\[=\\[([A-Za-z0-9_]+)\\]=\\] \"wine\" \"${escaped_bin}([^\"]+)\"(.*)\\)$")
            list(APPEND kept ${CMAKE_MATCH_1})
            set(arguments "${CMAKE_MATCH_3}")
            # Unlike Wine, a Windows machine is expected to have every feature: one that lacked any fails
            # the check, and the failure shows the table.
            if(CMAKE_MATCH_1 STREQUAL "every_branch_real")
                string(APPEND arguments " \"--whole-check\"")
            endif()
            string(APPEND text "add_test([=[${CMAKE_MATCH_1}]=] \"\${check_folder}/bin/${CMAKE_MATCH_2}\"${arguments})\n")
        elseif(line MATCHES "^add_test\\(\\[=\\[([A-Za-z0-9_]+)\\]=\\]")
            list(APPEND left_out ${CMAKE_MATCH_1})
        elseif(line MATCHES "^set_tests_properties\\(\\[=\\[([A-Za-z0-9_]+)\\]=\\]")
            if(CMAKE_MATCH_1 IN_LIST kept)
                string(REGEX REPLACE " _BACKTRACE_TRIPLES \"[^\"]*\"" "" line "${line}")
                string(APPEND text "${line}\n")
            endif()
        endif()
    endforeach()
endforeach()
if(NOT kept)
    message(FATAL_ERROR "${BUILD} lists no test that runs on Windows by itself")
endif()
file(WRITE ${OUTPUT}/CTestTestfile.cmake "${text}")
list(JOIN left_out "\n" left_out)
file(WRITE ${OUTPUT}/left-out.txt "These tests need a program of the Linux build and run only under Wine:\n${left_out}\n")
