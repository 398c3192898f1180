# SPDX-License-Identifier: BSD-3-Clause
# The test host: a MEX host of our own that loads the plug-ins with dlopen,
# binds their host operations by name and watches the heap they take. Any
# executable that links dy_test_host exports the host operations and the
# replaced allocation functions, for the plug-ins to bind to.
add_library(dy_test_host STATIC test_host/test_host.cpp test_host/heap_watch.cpp)
target_link_libraries(dy_test_host PUBLIC ${CMAKE_DL_LIBS})
target_link_options(dy_test_host INTERFACE "LINKER:--export-dynamic")

# A plug-in that misbehaves on request, for the host's own tests.
add_library(dy_probe_plugin MODULE test_host/probe_plugin.cpp)
set_target_properties(dy_probe_plugin PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

function(dy_add_host_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE dy_test_host GTest::gtest_main dy_step_reference)
  # The names of the table's step plug-ins, for the suites to check that each has its rows.
  dy_step_plugin_names(dy_step_plugins)
  string(REPLACE ";" "\",\"" names "${dy_step_plugins}")
  target_compile_definitions(${name} PRIVATE DY_PLUGIN_DIR="${DY_PLUGIN_DIR}"
                                             DY_PROBE_PLUGIN="$<TARGET_FILE:dy_probe_plugin>"
                                             "DY_PLUGIN_NAMES=\"${names}\"")
  add_dependencies(${name} ${dy_plugins} dy_probe_plugin)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

dy_add_host_test(test_test_host test_host/test_test_host.cpp)
dy_add_host_test(test_gateways test_gateways.cpp)
dy_add_host_test(test_gateway_exact test_gateway_exact.cpp)
dy_add_host_test(test_gateway_tiles test_gateway_tiles.cpp)
dy_add_host_test(test_gateway_edges test_gateway_edges.cpp)
dy_add_host_test(test_gateway_volume test_gateway_volume.cpp)

# Packaging: exports and string tables of each plug-in.
find_program(DY_NM nm REQUIRED)
find_program(DY_READELF readelf REQUIRED)
foreach(plugin ${dy_plugins})
  dy_plugin_field(entry100 ${plugin} ENTRY100)
  dy_string_table_dir(stringTableDir ${plugin})
  add_test(NAME packaging_${plugin}
           COMMAND ${CMAKE_COMMAND} -DPLUGIN=$<TARGET_FILE:${plugin}> -DNM=${DY_NM} -DREADELF=${DY_READELF}
                   -DRC=${stringTableDir}/${plugin}.rc "-DENTRY100=${entry100}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_plugin.cmake)
endforeach()

# Every row of the table served from one module through the list and the
# plain-array adapter, held against the rows' MEX files.
add_executable(test_plugin_list test_plugin_list.cpp)
target_link_libraries(test_plugin_list PRIVATE dy_plugin_list dy_test_host GTest::gtest_main dy_step_reference)
get_property(dy_rows GLOBAL PROPERTY DY_ROWS)
dy_chain_names(dy_chain_rows)
string(REPLACE ";" "\",\"" dy_row_names "${dy_rows}")
string(REPLACE ";" "\",\"" dy_chain_row_names "${dy_chain_rows}")
target_compile_definitions(test_plugin_list PRIVATE DY_PLUGIN_DIR="${DY_PLUGIN_DIR}" "DY_ROW_NAMES=\"${dy_row_names}\""
                                                    "DY_CHAIN_NAMES=\"${dy_chain_row_names}\"")
add_dependencies(test_plugin_list ${dy_plugins} ${dy_chain_rows})
gtest_discover_tests(test_plugin_list DISCOVERY_TIMEOUT 60)
