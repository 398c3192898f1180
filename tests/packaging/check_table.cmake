# The plug-in table of plugins.cmake against the copy that
# toolbox/build_plugins.m keeps for hosts without CMake, and against the
# plug-ins' own files. Run as `cmake -P` with
#   TABLE       the rows as dy_plugin_table_file writes them
#   SOURCE_DIR  the project folder
# Both tables name the same plug-ins in the same order, each with the same
# sources; each plug-in's resource script and gateway carry the row's
# string 100.

function(fail what)
  message(FATAL_ERROR "plug-in table: ${what}")
endfunction()

file(STRINGS ${TABLE} rows)
set(cmakeNames "")
foreach(row IN LISTS rows)
  string(REPLACE "\t" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(GET fields 2 gateway)
  list(GET fields 3 entry100)
  list(GET fields 4 help)
  list(GET fields 5 sources)
  list(APPEND cmakeNames ${name})
  string(REPLACE " " ";" sources "${sources}")
  list(SORT sources)
  set(cmakeSources_${name} "${sources}")

  if(NOT EXISTS ${SOURCE_DIR}/${help})
    fail("${name}: no help file ${help}")
  endif()
  file(READ ${SOURCE_DIR}/${folder}/${name}.rc script)
  string(FIND "${script}" "\n  100 \"${entry100}\"\n" at)
  if(at EQUAL -1)
    fail("${folder}/${name}.rc lacks string 100 \"${entry100}\"")
  endif()
  file(READ ${SOURCE_DIR}/${folder}/${gateway} text)
  string(FIND "${text}" "DY_STRING_TABLE(\"${entry100}\")" at)
  if(at EQUAL -1)
    fail("${folder}/${gateway} does not declare DY_STRING_TABLE(\"${entry100}\")")
  endif()
endforeach()

# build_plugins.m: the rows between "plugins = {" and "};", each
#   'NAME', {'SOURCE', 'SOURCE', ...}
file(READ ${SOURCE_DIR}/toolbox/build_plugins.m script)
string(FIND "${script}" "  plugins = {\n" begin)
if(begin EQUAL -1)
  fail("toolbox/build_plugins.m has no table \"plugins = {\"")
endif()
string(SUBSTRING "${script}" ${begin} -1 script)
string(FIND "${script}" "\n  };" end)
string(SUBSTRING "${script}" 0 ${end} script)
string(REGEX MATCHALL "'[A-Za-z0-9_]+', *\\{[^}]*\\}" matlabRows "${script}")
set(matlabNames "")
foreach(row IN LISTS matlabRows)
  string(REGEX MATCH "^'([A-Za-z0-9_]+)'" _ "${row}")
  set(name ${CMAKE_MATCH_1})
  list(APPEND matlabNames ${name})
  string(REGEX MATCHALL "'[^']+\\.cpp'" sources "${row}")
  string(REPLACE "'" "" sources "${sources}")
  list(SORT sources)
  set(matlabSources_${name} "${sources}")
endforeach()

if(NOT cmakeNames STREQUAL matlabNames)
  fail("plugins.cmake has [${cmakeNames}], toolbox/build_plugins.m [${matlabNames}]")
endif()
foreach(name ${cmakeNames})
  if(NOT cmakeSources_${name} STREQUAL matlabSources_${name})
    fail("${name}: plugins.cmake builds it from [${cmakeSources_${name}}], toolbox/build_plugins.m from [${matlabSources_${name}}]")
  endif()
endforeach()
message(STATUS "plug-in table: ${cmakeNames} agree")
