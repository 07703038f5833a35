# The few kinds of target that the project has. Sources are found by folder, never listed.

add_custom_target(all_unit_tests)
add_custom_target(all_e2e_tests)
add_custom_target(fuzzers)
add_custom_target(benchmarks)

function(quorvine_add_subdirectories parent)
    file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
    foreach(list ${lists})
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Every .cpp below the current folder, except those in the other system's linux/ or windows/ and those
# below a folder with a CMakeLists.txt of its own, which builds them into a target of its own.
function(quorvine_sources out)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "(^|/)linux/")
    else()
        list(FILTER sources EXCLUDE REGEX "(^|/)windows/")
    endif()
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    foreach(list ${lists})
        cmake_path(GET list PARENT_PATH folder)
        list(FILTER sources EXCLUDE REGEX "^${folder}/")
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# quorvine_module(name [dependency...])
function(quorvine_module name)
    quorvine_sources(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# quorvine_seam(name [LINK target...] [LINUX pkg-config-name...] [WINDOWS library...])
# The library platform_<name>, from the folders <name>/ (portable) and <system>/<name>/. A seam
# that needs a toolkit is a library of its own, so that only its users link the toolkit.
function(quorvine_seam name)
    cmake_parse_arguments(arg "" "" "LINK;LINUX;WINDOWS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${name}/*.cpp ${QUORVINE_SYSTEM}/${name}/*.cpp)
    add_library(platform_${name} STATIC ${sources})
    target_link_libraries(platform_${name} PUBLIC platform ${arg_LINK})
    if(WIN32)
        target_link_libraries(platform_${name} PRIVATE ${arg_WINDOWS})
    elseif(arg_LINUX)
        pkg_check_modules(${name}_packages REQUIRED QUIET IMPORTED_TARGET ${arg_LINUX})
        target_link_libraries(platform_${name} PRIVATE PkgConfig::${name}_packages)
    endif()
endfunction()

# quorvine_tests(name LINK target... [NEEDS executable...] [THROUGH program] [LABEL e2e])
# The executable <name>_tests. NEEDS names programs that the tests start, THROUGH one that starts them.
function(quorvine_tests name)
    cmake_parse_arguments(arg "" "LABEL;THROUGH" "LINK;NEEDS" ${ARGN})
    if(NOT arg_LABEL)
        set(arg_LABEL unit)
    endif()
    add_dependencies(all_${arg_LABEL}_tests ${name}_tests)
    quorvine_sources(sources)
    add_executable(${name}_tests EXCLUDE_FROM_ALL ${sources} ${PROJECT_SOURCE_DIR}/tests/main.cpp)
    target_link_libraries(${name}_tests PRIVATE test_support ${arg_LINK})
    # Optimising test bodies costs more time in the compiler than it saves in the run.
    target_compile_options(${name}_tests PRIVATE -O0)
    if(arg_NEEDS)
        add_dependencies(${name}_tests ${arg_NEEDS})
    endif()
    add_test(NAME ${name}
        COMMAND ${arg_THROUGH} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}_tests> --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${arg_LABEL} TIMEOUT 1200)
    if(WIN32)
        # Runs between the clearing of the record of branches and its table (standins/branch_table).
        # A program of these tests takes at most about 15 s under Wine, where a call into Wine's own code
        # has been seen never to return: the limit leaves room for a loaded machine and stops a program
        # that hangs, which ctest then names, within five minutes. The program, told its limit, names a
        # case that runs for long before then.
        set(limit_seconds 300)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED branch_record TIMEOUT ${limit_seconds})
        target_compile_definitions(${name}_tests PRIVATE QUORVINE_TIME_LIMIT_SECONDS=${limit_seconds})
        add_dependencies(${name}_tests branch_table)
    endif()
    if(CMAKE_CXX_FLAGS MATCHES "sanitize=[a-z,]*address")
        set_property(TEST ${name} PROPERTY ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/leaks.supp)
    endif()
endfunction()

# quorvine_fuzzer(name [dependency...]): fuzz_<name> from <name>.cpp.
function(quorvine_fuzzer name)
    if(QUORVINE_FUZZ)
        add_executable(fuzz_${name} EXCLUDE_FROM_ALL ${name}.cpp)
        target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzzers fuzz_${name})
    endif()
endfunction()

# quorvine_benchmark(name [dependency...]): bench_<name> from <name>.cpp.
function(quorvine_benchmark name)
    add_executable(bench_${name} EXCLUDE_FROM_ALL ${name}.cpp)
    target_link_libraries(bench_${name} PRIVATE test_support ${ARGN})
    add_dependencies(benchmarks bench_${name})
endfunction()

# quorvine_embed(target function FOLDER folder... DEPENDS file...)
# Defines `EmbeddedFiles function()` (a qualified name) in the target, over every file below the
# folders. A later folder's file replaces an earlier one of the same name.
function(quorvine_embed target function)
    cmake_parse_arguments(arg "" "" "FOLDER;DEPENDS" ${ARGN})
    string(MAKE_C_IDENTIFIER ${function} identifier)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${identifier}.cpp)
    set(script ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DFUNCTION=${function} "-DFOLDERS=${arg_FOLDER}" -DOUTPUT=${output} -P ${script}
        DEPENDS ${script} ${arg_DEPENDS}
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()
