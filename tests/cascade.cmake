# SPDX-License-Identifier: BSD-3-Clause
# The compiled chains against the chains of one-scale steps they stand for,
# and their stop between scales.
dy_add_test(test_cascade test_cascade.cpp)
target_link_libraries(test_cascade PRIVATE dy_cascade)
