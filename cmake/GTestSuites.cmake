# Run by CTest before the tests (a directory's TEST_INCLUDE_FILES): registers one test per
# GoogleTest suite of TEST_BINARY, each running its suite's cases in one process. Set by
# zorvan_test(... BY_SUITE): TEST_BINARY, TEST_LABEL, TEST_TIMEOUT, TEST_LOCK, TEST_COST,
# TEST_DIR.
if(NOT EXISTS "${TEST_BINARY}")
    add_test("${TEST_NAME}_NOT_BUILT" "${TEST_NAME}_NOT_BUILT")
    return()
endif()
execute_process(COMMAND "${TEST_BINARY}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_BINARY} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # Suite lines start at the margin ("Suite." or "Prefix/Suite.  # TypeParam = ...").
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${suite}" "${TEST_BINARY}" "--gtest_filter=${suite}.*")
        set_tests_properties("${suite}" PROPERTIES LABELS "${TEST_LABEL}" TIMEOUT "${TEST_TIMEOUT}"
            COST "${TEST_COST}" WORKING_DIRECTORY "${TEST_DIR}")
        if(TEST_LOCK)
            set_tests_properties("${suite}" PROPERTIES RESOURCE_LOCK "${TEST_LOCK}")
        endif()
    endif()
endforeach()
