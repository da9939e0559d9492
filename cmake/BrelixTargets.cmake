# Shared compile settings and helpers for every target of the project.

set(BRELIX_VERSION_TEXT "${PROJECT_VERSION}")

# libFuzzer needs clang; the fuzz targets are built only with it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(BRELIX_FUZZ ON)
else()
    set(BRELIX_FUZZ OFF)
endif()

add_library(brelix_options INTERFACE)
target_compile_options(brelix_options INTERFACE -Wall -Wextra)
target_compile_definitions(brelix_options INTERFACE
    BRELIX_VERSION="${BRELIX_VERSION_TEXT}")
if(BRELIX_SANITIZE)
    set(BRELIX_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    if(BRELIX_FUZZ)
        # Coverage for the fuzzers, harmless elsewhere.
        list(APPEND BRELIX_SAN_FLAGS -fsanitize=fuzzer-no-link)
    endif()
    target_compile_options(brelix_options INTERFACE ${BRELIX_SAN_FLAGS})
    target_link_options(brelix_options INTERFACE -fsanitize=address,undefined)
endif()

# brelix_library(name SOURCES ... LIBS ...): one library per folder.
function(brelix_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC brelix_options ${ARG_LIBS})
endfunction()

# brelix_test(name SOURCES ... LIBS ...): one Qt Test executable registered with CTest.
function(brelix_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    brelix_test_program(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
    brelix_add_test(${name} COMMAND ${name})
endfunction()

# brelix_test_program(name SOURCES ... LIBS ...): a Qt Test executable, registered separately.
function(brelix_test_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE brelix_options Qt6::Test ${ARG_LIBS})
endfunction()

# brelix_add_test(name COMMAND ...): a CTest test with its own HOME and runtime folder, so it
# never writes outside the build tree.
# intercept_tls_get_addr=0: LeakSanitizer's exit-time scan of LLVM 14 misreads the dynamic
# thread-local block of the JPEG library and crashes now and then after every case passed.
function(brelix_add_test name)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set(home ${CMAKE_BINARY_DIR}/test-home/${name})
    file(MAKE_DIRECTORY ${home}/runtime)
    file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${name} PROPERTIES
        WORKING_DIRECTORY ${home}
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_RUNTIME_DIR=${home}/runtime;\
LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;\
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0;\
UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# brelix_bench(name SOURCES ... LIBS ...): a Google Benchmark executable, not run by the tests.
function(brelix_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE brelix_options benchmark::benchmark ${ARG_LIBS})
endfunction()

# brelix_fuzz(name SECONDS n [SEEDS folder] SOURCES ... LIBS ...): a libFuzzer target, run
# briefly as a test; the seed folder (beside the target's source) starts its corpus.
function(brelix_fuzz name)
    cmake_parse_arguments(ARG "" "SECONDS;SEEDS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE brelix_options ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(BRELIX_SANITIZE)
        # Short allocation stacks, so that a long run's memory stays bounded.
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/sanitizer_options.cpp)
        if(NOT ARG_SECONDS)
            set(ARG_SECONDS 60)
        endif()
        set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
        file(MAKE_DIRECTORY ${corpus})
        set(seeds)
        if(ARG_SEEDS)
            set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS})
        endif()
        add_test(NAME ${name}
            COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=1024 -malloc_limit_mb=256
                    -print_final_stats=1 ${corpus} ${seeds})
        set_tests_properties(${name} PROPERTIES TIMEOUT 900
            ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
    endif()
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
macro(brelix_add_subfolders)
    file(GLOB _brelix_children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _brelix_children)
    foreach(_child ${_brelix_children})
        if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
            add_subdirectory(${_child})
        endif()
    endforeach()
endmacro()
