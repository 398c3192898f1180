# The toolbox as an Octave user gets it: the plug-ins compiled by
# build_plugins with Octave's own mex into a folder of this build, with the
# help files, cascades and demo beside them; then the toolbox suites in
# tests/octave run in that folder. When the project installs the toolbox
# (cmake/install.cmake), the installed folder is checked the same way.
find_program(DY_OCTAVE_CLI octave-cli)
if(NOT DY_OCTAVE_CLI)
  message(STATUS "octave-cli not found: the toolbox suites are not registered")
  return()
endif()

set(dy_toolbox_dir ${CMAKE_CURRENT_BINARY_DIR}/toolbox-octave)
set(dy_octave_tests ${CMAKE_CURRENT_SOURCE_DIR}/octave)
set(dy_octave ${DY_OCTAVE_CLI} --no-gui --norc --no-history --quiet --eval)

add_test(NAME toolbox_octave_build
         COMMAND ${dy_octave} "addpath('${CMAKE_SOURCE_DIR}/toolbox'); build_plugins('${dy_toolbox_dir}'); \
copyfile('${CMAKE_SOURCE_DIR}/toolbox/*.m', '${dy_toolbox_dir}'); \
copyfile('${CMAKE_SOURCE_DIR}/toolbox/private', '${dy_toolbox_dir}/private');")
set_tests_properties(toolbox_octave_build PROPERTIES FIXTURES_SETUP dy_toolbox_octave LABELS "octave;no-sanitize"
                                                     TIMEOUT 300)

# Each suite is a function of tests/octave that raises an error on failure.
function(dy_add_toolbox_test name folder fixture)
  add_test(NAME toolbox_${name}_${fixture}
           COMMAND ${dy_octave} "addpath('${dy_octave_tests}'); addpath('${folder}'); ${name}")
  set_tests_properties(toolbox_${name}_${fixture} PROPERTIES FIXTURES_REQUIRED dy_toolbox_${fixture}
                                                             LABELS "octave;no-sanitize" TIMEOUT 300)
endfunction()

foreach(suite test_dyinv1 test_cascades test_toolbox_help test_dydemo test_edges)
  dy_add_toolbox_test(${suite} ${dy_toolbox_dir} octave)
endforeach()

# The installed folder, once the top-level build includes the install rules.
file(READ ${CMAKE_SOURCE_DIR}/CMakeLists.txt dy_top_level)
string(FIND "${dy_top_level}" "cmake/install.cmake" dy_installs)
if(NOT dy_installs EQUAL -1)
  set(dy_prefix ${CMAKE_CURRENT_BINARY_DIR}/toolbox-install)
  add_test(NAME toolbox_install
           COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${dy_prefix} --component toolbox)
  set_tests_properties(toolbox_install PROPERTIES FIXTURES_SETUP dy_toolbox_installed
                                                  LABELS "octave;no-sanitize")
  # Relative to the prefix, as cmake/install.cmake lays it out.
  foreach(suite test_dyinv1 test_cascades test_toolbox_help test_edges)
    dy_add_toolbox_test(${suite} ${dy_prefix}/share/dywavelet/toolbox installed)
  endforeach()
endif()
