# Unit tests of the 1D inverse step (the plug-in dyinv1 lives in inverse1d/).
dy_add_test(test_inverse1d test_inverse1d.cpp)
target_link_libraries(test_inverse1d PRIVATE dy_inverse1d)
