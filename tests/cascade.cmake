# The compiled chains over the numeric steps, and their unit tests.
add_library(dy_cascade STATIC ${CMAKE_SOURCE_DIR}/cascade/cascade.cpp)
target_link_libraries(dy_cascade PUBLIC dy_forward1d dy_forward2d dy_inverse2d dy_inverse1d)
dy_add_test(test_cascade test_cascade.cpp)
target_link_libraries(test_cascade PRIVATE dy_cascade)
