# The run-hash test on its own: the same seeds and presses must end in the same state in every build,
# so it is built in the release tree too (LOOPWAY_RUN_HASH_TESTS, scripts/test), not only with the
# sanitizers of the dev tree.
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(loopway_run_hash_tests ${CMAKE_CURRENT_LIST_DIR}/flow/run_hash_test.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp)
if(LOOPWAY_SANITIZE)
  target_sources(loopway_run_hash_tests PRIVATE ${LOOPWAY_SANITIZER_OPTIONS_SOURCE})
endif()
target_include_directories(loopway_run_hash_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/flow)
target_link_libraries(loopway_run_hash_tests PRIVATE loopway_desktop GTest::gtest)
target_compile_definitions(loopway_run_hash_tests PRIVATE LOOPWAY_TEST_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
gtest_discover_tests(loopway_run_hash_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 600 ENVIRONMENT "LP_NUM_THREADS=0")
