# The plug-ins as GNU Octave builds and loads them. octave_build compiles
# them with Octave's own mkoctfile (tools/build-octave, which runs
# toolbox/build_plugins.m) into a toolbox folder of this build and checks the
# command lines; the packaging checks and the suite in tests/octave then run
# on that folder. Octave cannot load objects built with the sanitizers: every
# test here carries the label no-sanitize as well as octave.
find_program(DY_OCTAVE octave)
find_program(DY_MKOCTFILE mkoctfile)
if(NOT DY_OCTAVE OR NOT DY_MKOCTFILE)
  message(WARNING "octave or mkoctfile not found: the Octave tests are left out (Debian: octave liboctave-dev)")
  return()
endif()

# The numeric steps on raw files, for the suite to compare the plug-ins with.
add_executable(dy_octave_reference octave/reference_tool.cpp)
target_link_libraries(dy_octave_reference PRIVATE dy_oracle dy_forward1d dy_forward2d dy_inverse2d)

set(DY_OCTAVE_TOOLBOX ${CMAKE_BINARY_DIR}/octave-toolbox)
set(dy_octave_plugins dyfwd1 dyfwd2 dyinv2)
if(EXISTS ${CMAKE_SOURCE_DIR}/inverse1d/dyinv1_gateway.cpp)
  list(APPEND dy_octave_plugins dyinv1)
endif()

add_test(NAME octave_build
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DTOOLBOX=${DY_OCTAVE_TOOLBOX}
                 "-DPLUGINS=${dy_octave_plugins}" -P ${CMAKE_CURRENT_SOURCE_DIR}/octave/check_build.cmake)
set_tests_properties(octave_build PROPERTIES LABELS "octave;no-sanitize" FIXTURES_SETUP dy_octave_toolbox
                                             TIMEOUT 600)

find_program(DY_NM nm REQUIRED)
find_program(DY_READELF readelf REQUIRED)
# Folder of each plug-in's sources and its string 100.
set(dy_octave_folder_dyfwd1 forward1d)
set(dy_octave_folder_dyfwd2 forward2d)
set(dy_octave_folder_dyinv2 inverse2d)
set(dy_octave_folder_dyinv1 inverse1d)
set(dy_octave_entry_dyfwd1 "MATLAB 5.2 native")
set(dy_octave_entry_dyfwd2 "MATLAB R11 native")
set(dy_octave_entry_dyinv2 "MATLAB R11 native")
set(dy_octave_entry_dyinv1 "MATLAB R11 native")
foreach(plugin ${dy_octave_plugins})
  set(folder ${dy_octave_folder_${plugin}})
  set(entry100 ${dy_octave_entry_${plugin}})
  add_test(NAME octave_packaging_${plugin}
           COMMAND ${CMAKE_COMMAND} -DPLUGIN=${DY_OCTAVE_TOOLBOX}/${plugin}.mex -DNM=${DY_NM}
                   -DREADELF=${DY_READELF} -DRC=${CMAKE_SOURCE_DIR}/${folder}/${plugin}.rc
                   "-DENTRY100=${entry100}" -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_plugin.cmake)
  set_tests_properties(octave_packaging_${plugin} PROPERTIES LABELS "octave;no-sanitize"
                                                             FIXTURES_REQUIRED dy_octave_toolbox)
endforeach()

add_test(NAME octave_suite
         COMMAND ${DY_OCTAVE} --no-gui --no-window-system --no-history --norc --eval
                 "addpath('${CMAKE_CURRENT_SOURCE_DIR}/octave'); exit(run_octave_suite('${DY_OCTAVE_TOOLBOX}', '$<TARGET_FILE:dy_octave_reference>') > 0)")
set_tests_properties(octave_suite PROPERTIES LABELS "octave;no-sanitize" FIXTURES_REQUIRED dy_octave_toolbox
                                             TIMEOUT 600)
