# The tiled cascades against the whole-matrix steps, bit for bit.
dy_add_test(test_tiles ${CMAKE_CURRENT_SOURCE_DIR}/test_tiles.cpp)
target_link_libraries(test_tiles PRIVATE dy_tiles)
