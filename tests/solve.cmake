# SPDX-License-Identifier: BSD-3-Clause
# The conjugate gradients of the least squares rebuilds: the operators'
# transposes, the bits at any thread count, the stop between iterations.
dy_add_test(test_solve test_solve.cpp)
target_link_libraries(test_solve PRIVATE dy_solve)
