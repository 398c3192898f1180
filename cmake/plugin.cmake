# A plug-in is a shared library whose one export is mexFunction. The host
# operations stay undefined and are bound by name when the host loads it.
set(DY_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
set(DY_EXPORTS_SCRIPT ${CMAKE_SOURCE_DIR}/host/exports.map)

function(dy_add_plugin name gateway numericLibrary)
  add_library(${name} MODULE ${gateway})
  target_link_libraries(${name} PRIVATE ${numericLibrary})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${DY_PLUGIN_DIR}
    LINK_DEPENDS ${DY_EXPORTS_SCRIPT})
  if(WIN32)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${name}.rc)
  else()
    target_link_options(${name} PRIVATE "LINKER:--version-script=${DY_EXPORTS_SCRIPT}")
  endif()
endfunction()
