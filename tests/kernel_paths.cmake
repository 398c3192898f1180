# SPDX-License-Identifier: BSD-3-Clause
# The numeric suites again, on the baseline kernels (SSE2 on x86-64) and on
# the AVX2 kernels; the suites above run on the widest path the machine has.
add_executable(test_baseline_path baseline_path_main.cpp test_core.cpp test_forward1d.cpp test_forward2d.cpp
                                  test_inverse1d.cpp test_inverse2d.cpp)
target_link_libraries(test_baseline_path PRIVATE GTest::gtest dy_oracle ${dy_step_libraries})
gtest_discover_tests(test_baseline_path TEST_PREFIX "baseline." DISCOVERY_TIMEOUT 60)
add_executable(test_avx2_path avx2_path_main.cpp test_core.cpp test_inverse2d.cpp)
target_link_libraries(test_avx2_path PRIVATE GTest::gtest dy_oracle ${dy_step_libraries})
gtest_discover_tests(test_avx2_path TEST_PREFIX "avx2." DISCOVERY_TIMEOUT 60)
