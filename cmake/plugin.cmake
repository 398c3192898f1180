# SPDX-License-Identifier: BSD-3-Clause
# The plug-ins and the compiled chains are the rows of plugins.tsv at the
# root (its head says what each field is; cmake/plugin_table.cmake reads
# it). A plug-in is a shared library whose one export is mexFunction; the
# host operations stay undefined and are bound by name when the host loads
# it. dy_read_plugin_table builds every row; everything that builds,
# packages, installs, tests or fuzzes the plug-ins reads the rows back with
# dy_plugin_names(), dy_chain_names() and dy_plugin_field().
include(${CMAKE_CURRENT_LIST_DIR}/plugin_table.cmake)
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

# The determinism stage's control build alone: the same sources with their
# own per-path flags, but allowed to fuse a multiply and an add, so that the
# stage can show that its comparison sees a fused multiply-add. Never for a
# build anyone uses.
option(DY_CONTRACT_CONTROL "Let the compiler fuse multiply-adds (the determinism stage's control build only)" OFF)
if(DY_CONTRACT_CONTROL)
  if(MSVC)
    message(FATAL_ERROR "DY_CONTRACT_CONTROL is for GCC and clang")
  endif()
  set(DY_FP_OPTIONS -ffp-contract=fast)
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

# Native Octave entry points. Where Octave and its headers are found
# (Debian: octave liboctave-dev), every plug-in and chain is built a second
# time from the same gateway as NAME.oct beside NAME's MEX file: a DEFUN_DLD
# function (host/host_entry.h with DY_HOST_OCTAVE, the adapter
# host/octave_call.cpp) whose doc string is the help text of its help file,
# written by Octave itself (host/write_help_text.m). Octave loads NAME.oct
# ahead of a MEX file of the same name. Not with the sanitizers, whose
# objects Octave cannot load.
option(DY_BUILD_NATIVE "Build native Octave entry points (.oct) beside the MEX plug-ins" ON)
set(DY_NATIVE OFF)
if(DY_BUILD_NATIVE AND NOT DY_SANITIZE AND NOT WIN32)
  find_program(DY_OCTAVE octave)
  find_program(DY_MKOCTFILE mkoctfile)
  if(DY_OCTAVE AND DY_MKOCTFILE)
    execute_process(COMMAND ${DY_MKOCTFILE} -p INCFLAGS OUTPUT_VARIABLE dy_octave_flags
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE dy_status)
    separate_arguments(dy_octave_flags UNIX_COMMAND "${dy_octave_flags}")
    set(DY_OCTAVE_INCLUDE_DIRS "")
    foreach(flag ${dy_octave_flags})
      if(flag MATCHES "^-I(.+)$")
        list(APPEND DY_OCTAVE_INCLUDE_DIRS ${CMAKE_MATCH_1})
      endif()
    endforeach()
    find_path(DY_OCTAVE_OCT_H octave/oct.h PATHS ${DY_OCTAVE_INCLUDE_DIRS} NO_DEFAULT_PATH)
    if(dy_status EQUAL 0 AND DY_OCTAVE_OCT_H)
      set(DY_NATIVE ON)
    endif()
  endif()
  if(NOT DY_NATIVE)
    message(STATUS "Octave's headers not found: no native entry points (Debian: octave liboctave-dev)")
  endif()
endif()

# NAME.oct from a gateway source, into the folder outDir, its doc string the
# help text of the file help (from the project folder).
function(dy_add_native_module name source library help outDir)
  if(NOT TARGET dy_octave_host)
    add_library(dy_octave_host STATIC ${CMAKE_SOURCE_DIR}/host/octave_call.cpp)
    target_include_directories(dy_octave_host SYSTEM PUBLIC ${DY_OCTAVE_INCLUDE_DIRS})
  endif()
  set(helpDir ${CMAKE_BINARY_DIR}/help/${name})
  add_custom_command(OUTPUT ${helpDir}/help_text.h
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${helpDir}
                     COMMAND ${DY_OCTAVE} --no-gui --no-window-system --no-history --norc --quiet --eval
                             "addpath('${CMAKE_SOURCE_DIR}/host'); write_help_text('${CMAKE_SOURCE_DIR}/${help}', '${helpDir}/help_text.h')"
                     DEPENDS ${CMAKE_SOURCE_DIR}/${help} ${CMAKE_SOURCE_DIR}/host/write_help_text.m
                     COMMENT "Help text of ${name}.oct from ${help}" VERBATIM)
  add_library(${name}_oct MODULE ${source} ${helpDir}/help_text.h)
  target_compile_definitions(${name}_oct PRIVATE DY_HOST_OCTAVE)
  target_include_directories(${name}_oct PRIVATE ${helpDir})
  target_link_libraries(${name}_oct PRIVATE ${library} dy_octave_host)
  # Octave's headers on Debian mark no symbol for export: the installer
  # that DEFUN_DLD defines keeps the default visibility, and the version
  # script leaves it the only export.
  set_target_properties(${name}_oct PROPERTIES PREFIX "" SUFFIX ".oct" OUTPUT_NAME ${name}
                                               LIBRARY_OUTPUT_DIRECTORY ${outDir} CXX_VISIBILITY_PRESET default)
  set(script ${CMAKE_SOURCE_DIR}/host/octave_exports.map)
  if(APPLE)
    target_link_options(${name}_oct PRIVATE "LINKER:-exported_symbol,_G${name}")
  else()
    set_target_properties(${name}_oct PROPERTIES LINK_DEPENDS ${script})
    target_link_options(${name}_oct PRIVATE "LINKER:--version-script=${script}")
  endif()
endfunction()

# Appends name to the global list rows (DY_PLUGINS, DY_CHAINS) and keeps the
# row's fields (the variables row_FIELD of the caller) for dy_plugin_field;
# adds the folder's library, once for every row that shares it; builds the
# MEX file and, with DY_NATIVE, the native entry point into outDir; the MEX
# file's target is name. A plug-in's gateway finds its string 100 in
# dy_entry100.h of its folder of the build, which also holds its resource
# script (dy_write_string_table).
function(dy_build_row name rows outDir)
  set_property(GLOBAL APPEND PROPERTY ${rows} ${name})
  foreach(field ${ARGN})
    set_property(GLOBAL PROPERTY DY_PLUGIN_${name}_${field} "${row_${field}}")
  endforeach()
  if(NOT TARGET ${row_LIBRARY})
    add_subdirectory(${CMAKE_SOURCE_DIR}/${row_FOLDER} ${CMAKE_BINARY_DIR}/${row_FOLDER})
    if(NOT TARGET ${row_LIBRARY})
      message(FATAL_ERROR "plugins.tsv: ${row_FOLDER}/CMakeLists.txt does not define ${row_LIBRARY}")
    endif()
  endif()
  set(gateway ${CMAKE_SOURCE_DIR}/${row_FOLDER}/${row_GATEWAY})
  dy_add_mex_module(${name} ${gateway} ${row_LIBRARY})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${outDir})
  set(targets ${name})
  if(DY_NATIVE)
    dy_add_native_module(${name} ${gateway} ${row_LIBRARY} ${row_HELP} ${outDir})
    list(APPEND targets ${name}_oct)
  endif()
  if(row_KIND STREQUAL "plugin")
    dy_string_table_dir(dir ${name})
    dy_write_string_table(${dir} ${name} "${row_ENTRY100}")
    foreach(target ${targets})
      target_include_directories(${target} PRIVATE ${dir})
    endforeach()
    if(WIN32)
      target_sources(${name} PRIVATE ${dir}/${name}.rc)
    endif()
  endif()
endfunction()

# The folder of the build that holds the string table of the plug-in name,
# one of those in DY_STRING_TABLE_DIR.
set(DY_STRING_TABLE_DIR ${CMAKE_BINARY_DIR}/string_tables)
function(dy_string_table_dir out name)
  set(${out} ${DY_STRING_TABLE_DIR}/${name} PARENT_SCOPE)
endfunction()

# Builds every row of the table file path: the plug-ins into the plug-in
# folder of the build, the chains into its private/. A row's SOURCES are
# what toolbox/build_plugins.m compiles it from; once every library is
# defined, each row's list is held against the sources of its library and of
# the libraries that one links (the core aside), so that both builds compile
# the same files.
function(dy_read_plugin_table path)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  dy_parse_plugin_table(${path} ${CMAKE_SOURCE_DIR} table)
  set(fields KIND FOLDER LIBRARY GATEWAY ENTRY100 HELP SUITE SOURCES)
  foreach(name ${table_NAMES})
    foreach(field ${fields})
      set(row_${field} "${table_${name}_${field}}")
    endforeach()
    if(row_KIND STREQUAL "plugin")
      dy_build_row(${name} DY_PLUGINS ${DY_PLUGIN_DIR} ${fields})
    else()
      dy_build_row(${name} DY_CHAINS ${DY_PLUGIN_DIR}/private ${fields})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY DY_ROWS ${table_NAMES})
  dy_add_plugin_list("${table_NAMES}")
  foreach(name ${table_NAMES})
    dy_plugin_sources(built ${name})
    list(REMOVE_AT built -1)
    list(SORT built)
    set(listed ${table_${name}_SOURCES})
    list(SORT listed)
    if(NOT built STREQUAL listed)
      message(FATAL_ERROR "plugins.tsv: ${name} lists the sources [${listed}], but its library ${table_${name}_LIBRARY} "
                          "and those it links are built from [${built}]")
    endif()
  endforeach()
endfunction()

# Every row in one static library, dy_plugin_list: each gateway built once
# more with DY_HOST_LIST (its entry of the list, no entry point of a host),
# the list of the rows' entries that the build writes from the table
# (plugin_list_entries.cpp, read by host/plugin_list.cpp) and the plain-array
# adapter (host/array_call.cpp). A module that links it serves every function
# of the table (tests/test_plugin_list.cpp).
function(dy_add_plugin_list names)
  set(file ${CMAKE_BINARY_DIR}/plugin_list/plugin_list_entries.cpp)
  set(declarations "")
  set(references "")
  set(gateways "")
  set(libraries "")
  foreach(name ${names})
    string(APPEND declarations "extern const PluginEntry dy_plugin_entry_${name};\n")
    string(APPEND references "    &dy_plugin_entry_${name},\n")
    get_property(folder GLOBAL PROPERTY DY_PLUGIN_${name}_FOLDER)
    get_property(gateway GLOBAL PROPERTY DY_PLUGIN_${name}_GATEWAY)
    get_property(library GLOBAL PROPERTY DY_PLUGIN_${name}_LIBRARY)
    list(APPEND gateways ${CMAKE_SOURCE_DIR}/${folder}/${gateway})
    list(APPEND libraries ${library})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  file(CONFIGURE OUTPUT ${file} CONTENT
"// Written by the build from plugins.tsv: the entry of every row, in the order of the rows.
#include \"host/plugin_list.h\"

@declarations@
extern const PluginEntry* const kPluginEntries[];
extern const std::size_t kPluginEntryCount;
const PluginEntry* const kPluginEntries[] = {
@references@};
const std::size_t kPluginEntryCount = sizeof kPluginEntries / sizeof kPluginEntries[0];
" @ONLY)
  add_library(dy_plugin_list STATIC ${gateways} ${file} ${CMAKE_SOURCE_DIR}/host/plugin_list.cpp
                                    ${CMAKE_SOURCE_DIR}/host/array_call.cpp)
  target_compile_definitions(dy_plugin_list PRIVATE DY_HOST_LIST)
  target_link_libraries(dy_plugin_list PUBLIC ${libraries})
endfunction()

# The names of the chains, in the order of their rows.
function(dy_chain_names out)
  get_property(names GLOBAL PROPERTY DY_CHAINS)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The names of the plug-ins, in the order of their rows.
function(dy_plugin_names out)
  get_property(names GLOBAL PROPERTY DY_PLUGINS)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The plug-ins whose arguments are a step's planes and SCALE (SUITE steps),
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

# One field of a row: KIND, FOLDER, LIBRARY, GATEWAY, ENTRY100, HELP, SUITE or
# SOURCES (a list).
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

# The sources of one library target, each from the project folder.
function(dy_target_sources out target)
  get_target_property(targetSources ${target} SOURCES)
  get_target_property(targetDir ${target} SOURCE_DIR)
  set(sources "")
  foreach(source ${targetSources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${targetDir}/${source})
    endif()
    file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
    list(APPEND sources ${source})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The sources of a row as its targets give them: its library's and those of
# the project's libraries it links (the core aside, which every row links),
# then its gateway, each from the project folder.
function(dy_plugin_sources out name)
  dy_plugin_field(folder ${name} FOLDER)
  dy_plugin_field(library ${name} LIBRARY)
  dy_plugin_field(gateway ${name} GATEWAY)
  set(libraries ${library})
  set(sources "")
  while(libraries)
    list(POP_FRONT libraries current)
    dy_target_sources(currentSources ${current})
    list(APPEND sources ${currentSources})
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
