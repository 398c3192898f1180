# dyrec1 and dyrec2 in the toolbox folder that toolbox.cmake builds with
# Octave's own mex (this file sorts after it and uses its helper).
if(COMMAND dy_add_toolbox_test AND TARGET dyrec1)
  dy_add_toolbox_test(test_dyrec ${dy_toolbox_dir} octave)
endif()
