# SPDX-License-Identifier: BSD-3-Clause
# The plug-ins as GNU Octave builds and loads them. octave_build compiles
# them with Octave's own mkoctfile (tools/build-octave, which runs
# toolbox/build_plugins.m) into a toolbox folder of this build, checks the
# command lines and puts the toolbox's M-files beside them: the folder an
# Octave user gets. The packaging checks, the suite in tests/octave and the
# toolbox suites then run on that folder; when the project installs the
# toolbox (cmake/install.cmake), the installed folder is checked the same
# way. Octave cannot load objects built with the sanitizers: every test here
# carries the label no-sanitize as well as octave.
find_program(DY_OCTAVE octave)
find_program(DY_MKOCTFILE mkoctfile)
if(NOT DY_OCTAVE OR NOT DY_MKOCTFILE)
  message(WARNING "octave or mkoctfile not found: the Octave tests are left out (Debian: octave liboctave-dev)")
  return()
endif()

# The numeric steps on raw files, for the suite to compare the plug-ins with.
add_executable(dy_octave_reference octave/reference_tool.cpp)
target_link_libraries(dy_octave_reference PRIVATE dy_step_reference)

set(DY_OCTAVE_TOOLBOX ${CMAKE_BINARY_DIR}/octave-toolbox)
dy_plugin_field_values(dy_octave_folders FOLDER)
dy_chain_names(dy_octave_chains)

add_test(NAME octave_build
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DTOOLBOX=${DY_OCTAVE_TOOLBOX}
                 "-DPLUGINS=${dy_plugins}" "-DCHAINS=${dy_octave_chains}" "-DFOLDERS=${dy_octave_folders}"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/octave/check_build.cmake)
set_tests_properties(octave_build PROPERTIES LABELS "octave;no-sanitize" FIXTURES_SETUP dy_octave_toolbox
                                             TIMEOUT 600)

find_program(DY_NM nm REQUIRED)
find_program(DY_READELF readelf REQUIRED)
foreach(plugin ${dy_plugins})
  dy_plugin_field(entry100 ${plugin} ENTRY100)
  dy_string_table_dir(stringTableDir ${plugin})
  add_test(NAME octave_packaging_${plugin}
           COMMAND ${CMAKE_COMMAND} -DPLUGIN=${DY_OCTAVE_TOOLBOX}/${plugin}.mex -DNM=${DY_NM}
                   -DREADELF=${DY_READELF} -DRC=${stringTableDir}/${plugin}.rc
                   "-DENTRY100=${entry100}" -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_plugin.cmake)
  set_tests_properties(octave_packaging_${plugin} PROPERTIES LABELS "octave;no-sanitize"
                                                             FIXTURES_REQUIRED dy_octave_toolbox)
endforeach()

foreach(name ${dy_plugins} ${dy_octave_chains})
  set(native ${DY_OCTAVE_TOOLBOX}/${name}.oct)
  if(name IN_LIST dy_octave_chains)
    set(native ${DY_OCTAVE_TOOLBOX}/private/${name}.oct)
  endif()
  add_test(NAME octave_packaging_${name}_native
           COMMAND ${CMAKE_COMMAND} -DNATIVE=${native} -DNAME=${name} -DNM=${DY_NM}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_native.cmake)
  set_tests_properties(octave_packaging_${name}_native PROPERTIES LABELS "octave;no-sanitize"
                                                                 FIXTURES_REQUIRED dy_octave_toolbox)
endforeach()

set(dy_octave ${DY_OCTAVE} --no-gui --no-window-system --no-history --norc --quiet --eval)
set(dy_octave_tests ${CMAKE_CURRENT_SOURCE_DIR}/octave)
# The step plug-ins of the table as an Octave cell of names (the tile
# plug-ins have test_tiles), then every plug-in of the table, for the
# suite's tables that hold them all (the hostile-input table).
dy_step_plugin_names(dy_octave_step_plugins)
string(REPLACE ";" "', '" dy_octave_step_names "{'${dy_octave_step_plugins}'}")
string(REPLACE ";" "', '" dy_octave_all_names "{'${dy_plugins}'}")
set(dy_octave_names "${dy_octave_step_names}, ${dy_octave_all_names}")

add_test(NAME octave_suite
         COMMAND ${dy_octave}
                 "addpath('${dy_octave_tests}'); exit(run_octave_suite('${DY_OCTAVE_TOOLBOX}', '$<TARGET_FILE:dy_octave_reference>', ${dy_octave_names}) > 0)")
set_tests_properties(octave_suite PROPERTIES LABELS "octave;no-sanitize" FIXTURES_REQUIRED dy_octave_toolbox
                                             TIMEOUT 600)

# Ctrl-C in a long compiled chain, at Octave's prompt: the call ends with
# Octave's interrupt, nothing leaks and the next call gives the same bits.
find_program(DY_PYTHON3 python3)
if(DY_PYTHON3)
  add_test(NAME octave_interrupt COMMAND ${DY_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/octave/check_interrupt.py
                                         ${DY_OCTAVE_TOOLBOX})
  set_tests_properties(octave_interrupt PROPERTIES LABELS "octave;no-sanitize" FIXTURES_REQUIRED dy_octave_toolbox
                                                   TIMEOUT 600)
endif()

# 10^4 failing calls of every entry point of the table, the refused calls of
# the suite's hostile-input table in turn: Octave's resident memory stays
# flat (fuzz/octave/memory_failing.m).
add_test(NAME octave_failing_calls_memory
         COMMAND ${dy_octave}
                 "addpath('${dy_octave_tests}'); addpath('${CMAKE_SOURCE_DIR}/fuzz/octave'); memory_failing('${DY_OCTAVE_TOOLBOX}', 10000, 512);")
set_tests_properties(octave_failing_calls_memory PROPERTIES LABELS "octave;no-sanitize"
                                                             FIXTURES_REQUIRED dy_octave_toolbox TIMEOUT 300)

# Peak memory over an idle Octave holding a 1024-by-1024 input, each call in
# an Octave of its own: dydenoise2 at most 12 times the input, its 'lsq' at
# most twice the default's peak, dyedges2 with E alone at most 8 times.
add_test(NAME toolbox_memory_peaks
         COMMAND ${CMAKE_COMMAND} -DOCTAVE=${DY_OCTAVE} -DTESTS=${dy_octave_tests} -DTOOLBOX=${DY_OCTAVE_TOOLBOX} -DN=1024
                 -DDENOISE=12 -DLSQ=2 -DEDGES=8 -P ${CMAKE_CURRENT_SOURCE_DIR}/octave/check_peaks.cmake)
set_tests_properties(toolbox_memory_peaks PROPERTIES LABELS "octave;no-sanitize" FIXTURES_REQUIRED dy_octave_toolbox
                                                     TIMEOUT 300 SKIP_REGULAR_EXPRESSION "skipped: resident memory")

# The toolbox suites: each a function of tests/octave that raises an error
# on failure, run in a toolbox folder.
function(dy_add_toolbox_test name folder fixture label)
  add_test(NAME toolbox_${name}_${label}
           COMMAND ${dy_octave} "addpath('${dy_octave_tests}'); addpath('${folder}'); ${name}")
  set_tests_properties(toolbox_${name}_${label} PROPERTIES FIXTURES_REQUIRED ${fixture}
                                                            LABELS "octave;no-sanitize" TIMEOUT 300)
endfunction()

foreach(suite test_cascades test_toolbox_help test_dydemo test_input_classes test_help_examples test_icascades
              test_dydenoise test_inverse_classes test_tiles test_files test_dyrec test_edges test_edgemap test_dyshrink
              test_denoise_quality test_numeric_safety test_refusals test_demo_names test_not_built test_threads
              test_volumes test_stacks test_dydenoise3 test_edges_shading
              test_denoise_chain test_denoise_volume test_denoise_gsm test_maxima_chain test_solve test_edges_chain
              test_denoise_lsq)
  dy_add_toolbox_test(${suite} ${DY_OCTAVE_TOOLBOX} dy_octave_toolbox octave)
endforeach()

# test NAME and demo NAME for every public function of the toolbox folder:
# the %! blocks at the end of each M-file (tests/octave/test_blocks.m).
function(dy_add_blocks_test label folder fixture)
  add_test(NAME toolbox_blocks_${label}
           COMMAND ${CMAKE_COMMAND} -DOCTAVE=${DY_OCTAVE} -DTESTS=${dy_octave_tests} -DTOOLBOX=${folder} -DLIMIT=240
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/octave/run_blocks.cmake)
  set_tests_properties(toolbox_blocks_${label} PROPERTIES FIXTURES_REQUIRED ${fixture}
                                                          LABELS "octave;no-sanitize" TIMEOUT 300)
endfunction()
dy_add_blocks_test(octave ${DY_OCTAVE_TOOLBOX} dy_octave_toolbox)

# build_plugins into a folder of its own puts the help files beside the plug-ins.
add_test(NAME toolbox_build_help
         COMMAND ${dy_octave} "addpath('${dy_octave_tests}'); addpath('${CMAKE_SOURCE_DIR}/toolbox'); test_build_help")
set_tests_properties(toolbox_build_help PROPERTIES LABELS "octave;no-sanitize" TIMEOUT 300)
# build_plugins takes folder names as data: a hostile output folder is
# served, a hostile project or temporary folder refused, nothing executed.
add_test(NAME toolbox_build_names
         COMMAND ${dy_octave} "addpath('${dy_octave_tests}'); addpath('${CMAKE_SOURCE_DIR}/toolbox'); test_build_names")
set_tests_properties(toolbox_build_names PROPERTIES LABELS "octave;no-sanitize" TIMEOUT 300)
# build_plugins builds the rows of its project's plugins.tsv, and refuses a
# malformed row naming its line.
add_test(NAME toolbox_build_table
         COMMAND ${dy_octave} "addpath('${dy_octave_tests}'); addpath('${CMAKE_SOURCE_DIR}/toolbox'); test_build_table")
set_tests_properties(toolbox_build_table PROPERTIES LABELS "octave;no-sanitize" TIMEOUT 300)

set(dy_prefix ${CMAKE_CURRENT_BINARY_DIR}/toolbox-install)
add_test(NAME toolbox_install
         COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${dy_prefix} --component toolbox)
set_tests_properties(toolbox_install PROPERTIES FIXTURES_SETUP dy_toolbox_installed LABELS "octave;no-sanitize")
# Relative to the prefix, as cmake/install.cmake lays it out.
set(dy_installed_toolbox ${dy_prefix}/share/dywavelet/toolbox)
# The suites for an installed copy; tools/tests.d/58-package.sh runs them on
# the Octave package too (DY_PACKAGE_PREFIX below).
set(dy_installed_suites test_cascades test_toolbox_help test_input_classes test_help_examples test_icascades
                        test_dydenoise test_inverse_classes test_tiles test_files test_edges test_edgemap
                        test_numeric_safety test_dyshrink test_denoise_quality test_refusals test_not_built test_threads
                        test_volumes test_stacks test_dydenoise3 test_edges_shading
                        test_denoise_chain test_denoise_volume test_denoise_gsm test_maxima_chain test_solve test_edges_chain
                        test_denoise_lsq)
foreach(suite ${dy_installed_suites})
  dy_add_toolbox_test(${suite} ${dy_installed_toolbox} dy_toolbox_installed installed)
endforeach()
dy_add_blocks_test(installed ${dy_installed_toolbox} dy_toolbox_installed)
add_test(NAME octave_suite_installed
         COMMAND ${dy_octave}
                 "addpath('${dy_octave_tests}'); exit(run_octave_suite('${dy_installed_toolbox}', '$<TARGET_FILE:dy_octave_reference>', ${dy_octave_names}) > 0)")
set_tests_properties(octave_suite_installed PROPERTIES LABELS "octave;no-sanitize"
                                                       FIXTURES_REQUIRED dy_toolbox_installed TIMEOUT 600)

# The Octave package installed by pkg into a prefix of its own
# (tools/tests.d/58-package.sh sets DY_PACKAGE_PREFIX, where the package
# list octave_packages is): the installed copy's suites and the suite of
# the plug-ins, each after pkg load dywave, labelled package.
set(DY_PACKAGE_PREFIX "" CACHE PATH "Prefix of a pkg-installed dywave whose suites ctest -L package runs")
if(DY_PACKAGE_PREFIX)
  set(dy_load_package "pkg('local_list', '${DY_PACKAGE_PREFIX}/octave_packages'); pkg('load', 'dywave'); addpath('${dy_octave_tests}')")
  foreach(suite ${dy_installed_suites})
    add_test(NAME toolbox_${suite}_package COMMAND ${dy_octave} "${dy_load_package}; ${suite}")
    set_tests_properties(toolbox_${suite}_package PROPERTIES LABELS "package;no-sanitize" TIMEOUT 300)
  endforeach()
  add_test(NAME octave_suite_package
           COMMAND ${dy_octave}
                   "${dy_load_package}; exit(run_octave_suite(fileparts(which('dycascade2')), '$<TARGET_FILE:dy_octave_reference>', ${dy_octave_names}) > 0)")
  set_tests_properties(octave_suite_package PROPERTIES LABELS "package;no-sanitize" TIMEOUT 600)
endif()

# tools/run-demo installs Octave's packages and the figures', not the test
# toolchain, and its parallel build (tools/package/Makefile, the package's
# too) makes the native entry points alone and rebuilds only what a newer
# file touches.
add_test(NAME demo_build
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/check_demo_build.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/demo-build)
set_tests_properties(demo_build PROPERTIES LABELS "octave;no-sanitize" TIMEOUT 300)
