# The plug-ins are the rows of plugins.cmake, one dy_add_plugin call each.
# A plug-in is a shared library whose one export is mexFunction; the host
# operations stay undefined and are bound by name when the host loads it.
#
#   dy_add_plugin(NAME FOLDER folder LIBRARY library GATEWAY source
#                 ENTRY100 text HELP file [SUITE own])
#
# FOLDER holds the plug-in's sources; its CMakeLists.txt defines LIBRARY, the
# numeric steps the gateway calls (several plug-ins may share one folder and
# one library). GATEWAY is the gateway source in FOLDER, ENTRY100 the text of
# string 100 of the plug-in's string table (FOLDER/NAME.rc and the gateway's
# DY_STRING_TABLE), HELP its help file from the project folder. SUITE own
# marks a plug-in whose arguments are not the planes and SCALE of a step
# (the tile plug-ins): the suites written for that shape (the gateway rows,
# the Octave plugins_* suite, the gateway fuzz harness) leave it to suites of
# its own; it is built, packaged and installed like the others. Everything
# that builds, packages, installs, tests or fuzzes the plug-ins reads these
# rows back with dy_plugin_names() and dy_plugin_field().
set(DY_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
set(DY_EXPORTS_SCRIPT ${CMAKE_SOURCE_DIR}/host/exports.map)

# Flags that fix the arithmetic (no contraction of a multiply and an add into
# one rounding, never a fast-math option) and the warnings, for the
# compiler at hand.
if(MSVC)
  set(DY_FP_OPTIONS /fp:precise)
  set(DY_WARNING_OPTIONS /W4)
else()
  set(DY_FP_OPTIONS -ffp-contract=off)
  set(DY_WARNING_OPTIONS -Wall -Wextra)
endif()

# A shared library in the plug-in folder of the build that exports
# mexFunction alone: the plug-ins of the table, and the test and benchmark
# modules that a host loads the same way.
function(dy_add_mex_module name source library)
  add_library(${name} MODULE ${source})
  target_link_libraries(${name} PRIVATE ${library})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${DY_PLUGIN_DIR})
  if(APPLE)
    target_link_options(${name} PRIVATE "LINKER:-exported_symbol,_mexFunction")
  elseif(NOT WIN32)
    # GNU ld, gold and lld read the version script; Windows exports what
    # DY_EXPORT marks.
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${DY_EXPORTS_SCRIPT})
    target_link_options(${name} PRIVATE "LINKER:--version-script=${DY_EXPORTS_SCRIPT}")
  endif()
endfunction()

function(dy_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 row "" "FOLDER;LIBRARY;GATEWAY;ENTRY100;HELP;SUITE" "")
  foreach(field FOLDER LIBRARY GATEWAY ENTRY100 HELP)
    if(NOT row_${field})
      message(FATAL_ERROR "plugins.cmake: ${name} lacks ${field}")
    endif()
  endforeach()
  if(row_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "plugins.cmake: ${name}: unknown arguments ${row_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT row_SUITE)
    set(row_SUITE steps)
  elseif(NOT row_SUITE STREQUAL "own")
    message(FATAL_ERROR "plugins.cmake: ${name}: SUITE is own or left out")
  endif()
  foreach(file ${row_FOLDER}/${row_GATEWAY} ${row_FOLDER}/${name}.rc ${row_HELP})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${file})
      message(FATAL_ERROR "plugins.cmake: ${name}: ${file} does not exist")
    endif()
  endforeach()
  get_property(names GLOBAL PROPERTY DY_PLUGINS)
  if(name IN_LIST names)
    message(FATAL_ERROR "plugins.cmake: ${name} has two rows")
  endif()
  set_property(GLOBAL APPEND PROPERTY DY_PLUGINS ${name})
  foreach(field FOLDER LIBRARY GATEWAY ENTRY100 HELP SUITE)
    set_property(GLOBAL PROPERTY DY_PLUGIN_${name}_${field} "${row_${field}}")
  endforeach()

  # The folder's library, once for every plug-in that shares it.
  if(NOT TARGET ${row_LIBRARY})
    add_subdirectory(${CMAKE_SOURCE_DIR}/${row_FOLDER} ${CMAKE_BINARY_DIR}/${row_FOLDER})
    if(NOT TARGET ${row_LIBRARY})
      message(FATAL_ERROR "plugins.cmake: ${row_FOLDER}/CMakeLists.txt does not define ${row_LIBRARY}")
    endif()
  endif()

  dy_add_mex_module(${name} ${CMAKE_SOURCE_DIR}/${row_FOLDER}/${row_GATEWAY} ${row_LIBRARY})
  if(WIN32)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/${row_FOLDER}/${name}.rc)
  endif()
endfunction()

# The names of the plug-ins, in the order of their rows.
function(dy_plugin_names out)
  get_property(names GLOBAL PROPERTY DY_PLUGINS)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The plug-ins whose arguments are a step's planes and SCALE (no SUITE own),
# for the suites written for that shape.
function(dy_step_plugin_names out)
  get_property(names GLOBAL PROPERTY DY_PLUGINS)
  set(steps "")
  foreach(name ${names})
    get_property(suite GLOBAL PROPERTY DY_PLUGIN_${name}_SUITE)
    if(suite STREQUAL "steps")
      list(APPEND steps ${name})
    endif()
  endforeach()
  set(${out} ${steps} PARENT_SCOPE)
endfunction()

# One field of a plug-in's row: FOLDER, LIBRARY, GATEWAY, ENTRY100, HELP or SUITE.
function(dy_plugin_field out name field)
  get_property(value GLOBAL PROPERTY DY_PLUGIN_${name}_${field})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The distinct values of one field over every row, in the order of the rows:
# dy_plugin_field_values(libraries LIBRARY) gives every numeric library.
function(dy_plugin_field_values out field)
  dy_plugin_names(names)
  set(values "")
  foreach(name ${names})
    dy_plugin_field(value ${name} ${field})
    list(APPEND values ${value})
  endforeach()
  list(REMOVE_DUPLICATES values)
  set(${out} ${values} PARENT_SCOPE)
endfunction()

# The sources of a plug-in as build_plugins.m lists them: its library's and
# those of the project's libraries it links (the core aside, which
# build_plugins.m adds to every plug-in), then its gateway, each from the
# project folder.
function(dy_plugin_sources out name)
  dy_plugin_field(folder ${name} FOLDER)
  dy_plugin_field(library ${name} LIBRARY)
  dy_plugin_field(gateway ${name} GATEWAY)
  set(libraries ${library})
  set(sources "")
  while(libraries)
    list(POP_FRONT libraries current)
    get_target_property(librarySources ${current} SOURCES)
    get_target_property(libraryDir ${current} SOURCE_DIR)
    foreach(source ${librarySources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${libraryDir}/${source})
      endif()
      file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
      list(APPEND sources ${source})
    endforeach()
    get_target_property(linked ${current} LINK_LIBRARIES)
    foreach(dependency ${linked})
      if(TARGET ${dependency} AND NOT dependency STREQUAL "dy_core")
        list(APPEND libraries ${dependency})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES sources)
  list(APPEND sources ${folder}/${gateway})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The rows as a file of the build, for the scripts that check the table
# outside CMake: one line per plug-in, fields apart by tabs:
#   NAME  FOLDER  GATEWAY  ENTRY100  HELP  SOURCES (apart by blanks, from the project folder)
function(dy_plugin_table_file out)
  set(path ${CMAKE_BINARY_DIR}/plugins.txt)
  set(text "")
  dy_plugin_names(names)
  foreach(name ${names})
    dy_plugin_field(folder ${name} FOLDER)
    dy_plugin_field(gateway ${name} GATEWAY)
    dy_plugin_field(entry100 ${name} ENTRY100)
    dy_plugin_field(help ${name} HELP)
    dy_plugin_sources(sources ${name})
    string(REPLACE ";" " " sources "${sources}")
    string(APPEND text "${name}\t${folder}\t${gateway}\t${entry100}\t${help}\t${sources}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${path} CONTENT "${text}")
  set(${out} ${path} PARENT_SCOPE)
endfunction()
