# Helpers that every subsystem folder uses to declare its libraries and tests, so that a folder
# adds files without touching the top-level build.

set(SG_ROOT ${CMAKE_SOURCE_DIR})

# sg_library(NAME [DEPS targets...] [SYSTEM_LIBS libs...])
# A static library sg_NAME from the *.cpp files of the calling folder (not its subfolders).
# Built in both builds: portable code only.
function(sg_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(sg_${name} STATIC ${sources})
    target_include_directories(sg_${name} PUBLIC ${SG_ROOT})
    target_link_libraries(sg_${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS})
endfunction()

# sg_win32_library(NAME [DEPS targets...] [SYSTEM_LIBS libs...])
# The winelib-only library sg_NAME_win32 from the calling folder's win32/*.cpp.
function(sg_win32_library name)
    if(NOT SG_WINELIB)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp)
    add_library(sg_${name}_win32 STATIC ${sources})
    target_include_directories(sg_${name}_win32 PUBLIC ${SG_ROOT})
    target_link_libraries(sg_${name}_win32 PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS})
endfunction()

# Test programs spend their time being compiled, not run: their own code is not optimised, and
# every test file of a tree starts from one precompiled GoogleTest header (sg_test_headers), which
# makes a test file about four times cheaper to compile. The libraries they test stay optimised.
set(SG_TEST_OPTIONS "$<$<COMPILE_LANGUAGE:CXX>:-O0;-Winvalid-pch>")
# A test program that hangs (a box nobody answers) fails after this many seconds instead of
# holding the test command: every program takes well under a minute.
set(SG_TEST_TIMEOUT 900)

# sg_add_test_headers(HEADERS... LINK targets...)
# The precompiled header that every test program of the tree reuses, made once.
function(sg_add_test_headers)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
    set(source ${CMAKE_BINARY_DIR}/test_headers.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// The precompiled test header is made from this empty file.\n")
    endif()
    add_library(sg_test_headers OBJECT ${source})
    target_link_libraries(sg_test_headers PRIVATE ${ARG_LINK})
    target_compile_options(sg_test_headers PRIVATE ${SG_TEST_OPTIONS})
    target_precompile_headers(sg_test_headers PRIVATE ${ARG_HEADERS})
endfunction()

function(sg_test_program target)
    target_compile_options(${target} PRIVATE ${SG_TEST_OPTIONS})
    target_precompile_headers(${target} REUSE_FROM sg_test_headers)
endfunction()

# sg_native_tests(NAME DIR dir [DEPS targets...])
# One GoogleTest program test_NAME from dir/*.cpp, built and run natively only.
function(sg_native_tests name)
    if(SG_WINELIB)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${SG_ROOT}/${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(test_${name} ${sources})
    target_include_directories(test_${name} PRIVATE ${SG_ROOT})
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest
                                               GTest::gmock GTest::gtest_main)
    sg_test_program(test_${name})
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "SG_TEST_DATA=${SG_ROOT}/tests/data"
                                            TIMEOUT ${SG_TEST_TIMEOUT})
endfunction()

# sg_wine_tests(NAME DIR dir [DEPS targets...] [RESOURCES files...] [SHARDS n])
# One GoogleTest program test_NAME.exe.so from dir/*.cpp, built with winelib and run under Wine.
# Each run has a fresh Wine prefix and an X server of its own (scripts/wine-test.sh), so ctest
# runs the Wine tests side by side; SHARDS splits a long program into n ctest entries, each with
# its share of the tests. Test files include tests/win32/wine_gtest.h before <windows.h>.
function(sg_wine_tests name)
    if(NOT SG_WINELIB)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DIR;SHARDS" "DEPS;RESOURCES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${SG_ROOT}/${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(test_${name} ${sources} ${ARG_RESOURCES})
    set_target_properties(test_${name} PROPERTIES SUFFIX .exe)
    target_include_directories(test_${name} PRIVATE ${SG_ROOT})
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} sg_wine_gtest)
    sg_test_program(test_${name})
    if(ARG_RESOURCES)
        # Resource scripts include the generated string table.
        target_compile_options(test_${name} PRIVATE
                               $<$<COMPILE_LANGUAGE:RC>:-I${CMAKE_BINARY_DIR}/generated>)
        set_source_files_properties(${ARG_RESOURCES} PROPERTIES OBJECT_DEPENDS ${SG_STRINGS_RC})
        add_dependencies(test_${name} sg_strings)
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        set(test ${name})
        if(ARG_SHARDS GREATER 1)
            set(test ${name}_${shard})
        endif()
        add_test(NAME ${test}
                 COMMAND ${SG_ROOT}/scripts/wine-test.sh ${CMAKE_BINARY_DIR} ${test} ${SG_WINE}
                         ${CMAKE_CURRENT_BINARY_DIR}/test_${name}.exe.so)
        set_tests_properties(
            ${test} PROPERTIES ENVIRONMENT
            "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};SG_TEST_DATA=${SG_ROOT}/tests/data"
            TIMEOUT ${SG_TEST_TIMEOUT})
    endforeach()
endfunction()

# GoogleTest compiled with wineg++. Its sources see the Windows macros winegcc defines and
# would take the Windows road, so they are undefined for its own targets.
macro(sg_add_wine_gtest)
    set(SG_WINE_UNDEFS -U_WIN32 -U__WIN32__ -UWIN32 -U_WIN64 -U__WIN64 -UWIN64 -U__WINNT
                       -U__WINNT__)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    target_compile_options(gtest PRIVATE ${SG_WINE_UNDEFS} -w)
    target_compile_options(gtest_main PRIVATE ${SG_WINE_UNDEFS} -w)
    add_library(sg_wine_gtest INTERFACE)
    target_link_libraries(sg_wine_gtest INTERFACE gtest_main gtest)
    sg_add_test_headers(HEADERS ${SG_ROOT}/tests/win32/wine_gtest.h LINK sg_wine_gtest)
    find_program(SG_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
    if(NOT SG_WINE)
        find_program(SG_WINE NAMES wine REQUIRED)
    endif()
endmacro()

# sg_benchmark(NAME DIR dir [DEPS targets...])
# One Google Benchmark program bench_NAME from dir/*.cpp; native, non-sanitizer build only.
# Built with the tests so it never rots; run by hand (build/native/.../bench_NAME).
function(sg_benchmark name)
    if(SG_WINELIB OR SG_SANITIZE OR NOT SG_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${SG_ROOT}/${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    find_package(benchmark REQUIRED)
    add_executable(bench_${name} ${sources})
    target_include_directories(bench_${name} PRIVATE ${SG_ROOT})
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
endfunction()
