# Unit tests of the exact inverses (exact/), on the widest kernel path and
# again on the baseline path.
if(TARGET dy_exact)
  dy_add_test(test_exact test_exact.cpp)
  target_link_libraries(test_exact PRIVATE dy_exact)
  add_executable(test_exact_baseline baseline_path_main.cpp test_exact.cpp)
  target_link_libraries(test_exact_baseline PRIVATE GTest::gtest dy_oracle dy_forward1d dy_forward2d dy_exact)
  gtest_discover_tests(test_exact_baseline TEST_PREFIX "baseline." DISCOVERY_TIMEOUT 60)
endif()
