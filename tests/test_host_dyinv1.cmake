# dyinv1 through the test host, and its packaging. This file sorts after
# test_host.cmake, which defines dy_add_host_test and the packaging check.
dy_add_host_test(test_gateway_dyinv1 test_gateway_dyinv1.cpp)
target_link_libraries(test_gateway_dyinv1 PRIVATE dy_inverse1d)
add_dependencies(test_gateway_dyinv1 dyinv1)

add_test(NAME packaging_dyinv1
         COMMAND ${CMAKE_COMMAND} -DPLUGIN=$<TARGET_FILE:dyinv1> -DNM=${DY_NM} -DREADELF=${DY_READELF}
                 -DRC=${CMAKE_SOURCE_DIR}/inverse1d/dyinv1.rc "-DENTRY100=MATLAB R11 native"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_plugin.cmake)
