# dyrec1 and dyrec2 through the test host, and their packaging. This file
# sorts after test_host.cmake, which defines dy_add_host_test.
if(TARGET dyrec1 AND TARGET dyrec2)
  dy_add_host_test(test_gateway_exact test_gateway_exact.cpp)
  target_link_libraries(test_gateway_exact PRIVATE dy_exact)
  add_dependencies(test_gateway_exact dyrec1 dyrec2)
  foreach(plugin dyrec1 dyrec2)
    add_test(NAME packaging_${plugin}
             COMMAND ${CMAKE_COMMAND} -DPLUGIN=$<TARGET_FILE:${plugin}> -DNM=${DY_NM} -DREADELF=${DY_READELF}
                     -DRC=${CMAKE_SOURCE_DIR}/exact/${plugin}.rc "-DENTRY100=MATLAB R11 native"
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_plugin.cmake)
  endforeach()
endif()
