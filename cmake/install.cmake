# SPDX-License-Identifier: BSD-3-Clause
# `cmake --install` puts the toolbox folder under the prefix: the plug-ins,
# their help files, the cascades and the demo, ready for addpath.
#
# For GNU Octave the plug-ins of this build are installed as NAME.mex: they
# bind the host operations by name when loaded, so they need no host header
# at build time; where Octave's headers were found, each native entry point
# NAME.oct goes beside it, and Octave loads that one. The compiled chains
# of the cascades go to private/ the same way. Where CMake's FindMatlab finds
# MATLAB, the same gateways and numeric libraries are also built against
# MATLAB's own mex.h and installed beside them with MATLAB's extension
# (.mexa64, .mexmaci64, .mexw64); each host picks its own file.
#
# Include this file after the table is read (dy_read_plugin_table).
include(GNUInstallDirs)
set(DY_TOOLBOX_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/dywavelet/toolbox"
    CACHE STRING "Folder under the install prefix that receives the toolbox")

dy_plugin_names(dy_toolbox_plugins)
dy_chain_names(dy_toolbox_chains)
foreach(plugin ${dy_toolbox_plugins} ${dy_toolbox_chains})
  set(destination ${DY_TOOLBOX_INSTALL_DIR})
  if(plugin IN_LIST dy_toolbox_chains)
    set(destination ${DY_TOOLBOX_INSTALL_DIR}/private)
  endif()
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${destination} RENAME ${plugin}.mex COMPONENT toolbox)
  # The native entry point beside it, which Octave loads ahead of the MEX file.
  if(TARGET ${plugin}_oct)
    install(FILES $<TARGET_FILE:${plugin}_oct> DESTINATION ${destination} COMPONENT toolbox)
  endif()
endforeach()

# Help files, Contents, cascades and the demo. build_plugins stays in the
# project folder: it compiles from the sources beside it.
file(GLOB dy_toolbox_mfiles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/toolbox/*.m)
list(FILTER dy_toolbox_mfiles EXCLUDE REGEX "/build_plugins\\.m$")
install(FILES ${dy_toolbox_mfiles} DESTINATION ${DY_TOOLBOX_INSTALL_DIR} COMPONENT toolbox)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/toolbox/private DESTINATION ${DY_TOOLBOX_INSTALL_DIR} COMPONENT toolbox)

option(DY_BUILD_MATLAB "Also build the plug-ins for MATLAB where CMake's FindMatlab finds it" ON)
if(DY_BUILD_MATLAB)
  find_package(Matlab QUIET COMPONENTS MX_LIBRARY)
  if(Matlab_FOUND)
    message(STATUS "MATLAB found in ${Matlab_ROOT_DIR}: building the plug-ins for it too")
    foreach(plugin ${dy_toolbox_plugins} ${dy_toolbox_chains})
      set(destination ${DY_TOOLBOX_INSTALL_DIR})
      if(plugin IN_LIST dy_toolbox_chains)
        set(destination ${DY_TOOLBOX_INSTALL_DIR}/private)
      endif()
      dy_plugin_field(folder ${plugin} FOLDER)
      dy_plugin_field(gateway ${plugin} GATEWAY)
      dy_plugin_field(numericLibrary ${plugin} LIBRARY)
      # matlab_add_mex defines MATLAB_MEX_FILE, so host/mex_api.h takes
      # MATLAB's own mex.h; the separate-complex API matches mxGetPr.
      matlab_add_mex(NAME ${plugin}_matlab MODULE R2017b SRC ${CMAKE_SOURCE_DIR}/${folder}/${gateway}
                     OUTPUT_NAME ${plugin} LINK_TO ${numericLibrary})
      if(plugin IN_LIST dy_toolbox_plugins)
        dy_string_table_dir(stringTableDir ${plugin})
        target_include_directories(${plugin}_matlab PRIVATE ${stringTableDir})
      endif()
      set_target_properties(${plugin}_matlab PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/matlab)
      install(TARGETS ${plugin}_matlab LIBRARY DESTINATION ${destination} RUNTIME DESTINATION ${destination}
              COMPONENT toolbox)
    endforeach()
  endif()
endif()
