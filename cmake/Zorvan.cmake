# Helpers shared by the platform modules, the application, the tests and the benchmarks.

# zorvan_module(NAME <m> [DEPS targets...] [PKG pkg-config modules...])
# A static library zorvan_<m> of every .cpp in the calling folder; includes are rooted at platform/.
function(zorvan_module)
    cmake_parse_arguments(ARG "" "NAME" "DEPS;PKG" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target zorvan_${ARG_NAME})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    foreach(pkg ${ARG_PKG})
        string(MAKE_C_IDENTIFIER "PKG_${pkg}" var)
        pkg_check_modules(${var} REQUIRED IMPORTED_TARGET ${pkg})
        target_link_libraries(${target} PRIVATE PkgConfig::${var})
    endforeach()
endfunction()

# Test code is built for a quick compile rather than speed: optimised builds compile it with -Og
# and line tables only, which halves its build time and keeps stack traces readable.
function(zorvan_light_build target)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og -g1>)
endfunction()

# zorvan_test(NAME <binary> LABEL <label> [TIMEOUT <seconds>] [LOCK <resource>] [BY_SUITE]
#             SOURCES... [LIBS...])
# A GoogleTest binary whose cases are registered with CTest under the label; each case may
# take TIMEOUT seconds (120 unless given). Cases naming the same LOCK never run at the same time.
# BY_SUITE registers one test per suite instead, its cases run in one process (TIMEOUT is then the
# suite's): for suites whose every process pays a costly start, such as the web engine's.
function(zorvan_test)
    cmake_parse_arguments(ARG "BY_SUITE" "NAME;LABEL;TIMEOUT;LOCK" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_SOURCES)
        return()
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} zorvan_test_support GTest::gtest GTest::gmock)
    target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    zorvan_light_build(${ARG_NAME})
    # Sanitizers slow the program tests' real waits (start-up, a run for a set time) several-fold.
    if(ZORVAN_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
    endif()
    # CTest starts the costliest tests first: the cases that take turns on a lock form one long
    # chain, and a suite run in one process is long too; started last, either would end the run
    # alone (a run with no timings from an earlier one goes by these).
    set(lock)
    set(cost 0)
    if(ARG_LOCK)
        set(lock RESOURCE_LOCK ${ARG_LOCK})
        set(cost 1000)
    elseif(ARG_BY_SUITE)
        set(cost 100)
    endif()
    if(ARG_BY_SUITE)
        set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_suites.cmake")
        file(GENERATE OUTPUT "${include_file}" CONTENT
"set(TEST_NAME \"${ARG_NAME}\")
set(TEST_BINARY \"$<TARGET_FILE:${ARG_NAME}>\")
set(TEST_LABEL \"${ARG_LABEL}\")
set(TEST_TIMEOUT \"${ARG_TIMEOUT}\")
set(TEST_LOCK \"${ARG_LOCK}\")
set(TEST_COST \"${cost}\")
set(TEST_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake\")
")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
        return()
    endif()
    gtest_discover_tests(${ARG_NAME}
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} COST ${cost} ${lock}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60)
endfunction()

# zorvan_bench(NAME <binary> SOURCES... [LIBS...])
function(zorvan_bench)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(bench_${ARG_NAME} ${ARG_SOURCES})
    set_target_properties(bench_${ARG_NAME} PROPERTIES OUTPUT_NAME ${ARG_NAME})
    target_link_libraries(bench_${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    target_include_directories(bench_${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests
                                                          ${PROJECT_SOURCE_DIR}/bench)
endfunction()

# The benches that draw beside bare cairo and Pango (bench/common/bare_painter.h).
function(zorvan_bench_bare_drawing target)
    pkg_check_modules(ZORVAN_BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo pangocairo)
    target_link_libraries(${target} PRIVATE PkgConfig::ZORVAN_BENCH_CAIRO)
endfunction()
