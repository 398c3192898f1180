# The numeric suites again, on the baseline kernels (SSE2 on x86-64); the
# suites above run on the widest path the machine has.
set(dy_numeric_suites test_core.cpp test_forward1d.cpp test_forward2d.cpp test_inverse2d.cpp)
set(dy_numeric_libraries dy_oracle dy_forward1d dy_forward2d dy_inverse2d)
if(TARGET dy_inverse1d AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/test_inverse1d.cpp)
  list(APPEND dy_numeric_suites test_inverse1d.cpp)
  list(APPEND dy_numeric_libraries dy_inverse1d)
endif()
add_executable(test_baseline_path baseline_path_main.cpp ${dy_numeric_suites})
target_link_libraries(test_baseline_path PRIVATE GTest::gtest ${dy_numeric_libraries})
gtest_discover_tests(test_baseline_path TEST_PREFIX "baseline." DISCOVERY_TIMEOUT 60)
