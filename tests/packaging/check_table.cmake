# The plug-in table of plugins.cmake against the copy that
# toolbox/build_plugins.m keeps for hosts without CMake, and against the
# plug-ins' own files. Run as `cmake -P` with
#   TABLE       the rows as dy_plugin_table_file writes them
#   CHAINS      the chains' rows as dy_chain_table_file writes them
#   SOURCE_DIR  the project folder
# Both tables name the same plug-ins in the same order, each with the same
# sources; each plug-in's resource script and gateway carry the row's
# string 100. The same holds for the chains (build_plugins.m's "chains = {").

function(fail what)
  message(FATAL_ERROR "plug-in table: ${what}")
endfunction()

# A row of a table file of the build, its fields apart by tabs, the sources
# (apart by blanks) last: the fields before the sources into the variables
# that ARGN names, in their order (the first is NAME), and the sorted
# sources into cmakeSources_NAME.
function(read_cmake_row row)
  string(REPLACE "\t" ";" fields "${row}")
  set(index 0)
  foreach(variable ${ARGN})
    list(GET fields ${index} value)
    set(${variable} "${value}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
  list(GET fields 0 name)
  list(GET fields ${index} sources)
  string(REPLACE " " ";" sources "${sources}")
  list(SORT sources)
  set(cmakeSources_${name} "${sources}" PARENT_SCOPE)
endfunction()

# build_plugins.m's table between "  TABLE = {" (plugins, chains) and "  };",
# a row each
#   'NAME', {'SOURCE', 'SOURCE', ...}
# The names, in the order of the rows, into namesOut; the sorted sources of
# each row into matlabSources_NAME.
function(read_matlab_table table namesOut)
  file(READ ${SOURCE_DIR}/toolbox/build_plugins.m script)
  string(FIND "${script}" "  ${table} = {\n" begin)
  if(begin EQUAL -1)
    fail("toolbox/build_plugins.m has no table \"${table} = {\"")
  endif()
  string(SUBSTRING "${script}" ${begin} -1 script)
  string(FIND "${script}" "\n  };" end)
  string(SUBSTRING "${script}" 0 ${end} script)
  string(REGEX MATCHALL "'[A-Za-z0-9_]+', *\\{[^}]*\\}" matlabRows "${script}")
  set(names "")
  foreach(row IN LISTS matlabRows)
    string(REGEX MATCH "^'([A-Za-z0-9_]+)'" _ "${row}")
    set(name ${CMAKE_MATCH_1})
    list(APPEND names ${name})
    string(REGEX MATCHALL "'[^']+\\.cpp'" sources "${row}")
    string(REPLACE "'" "" sources "${sources}")
    list(SORT sources)
    set(matlabSources_${name} "${sources}" PARENT_SCOPE)
  endforeach()
  set(${namesOut} "${names}" PARENT_SCOPE)
endfunction()

# The rows that ARGN names have the same sources in both tables (prefix goes
# before each name in the message).
function(require_same_sources prefix)
  foreach(name ${ARGN})
    if(NOT cmakeSources_${name} STREQUAL matlabSources_${name})
      fail("${prefix}${name}: plugins.cmake builds it from [${cmakeSources_${name}}], toolbox/build_plugins.m from [${matlabSources_${name}}]")
    endif()
  endforeach()
endfunction()

file(STRINGS ${TABLE} rows)
set(cmakeNames "")
foreach(row IN LISTS rows)
  read_cmake_row("${row}" name folder gateway entry100 help)
  list(APPEND cmakeNames ${name})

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

read_matlab_table(plugins matlabNames)
if(NOT cmakeNames STREQUAL matlabNames)
  fail("plugins.cmake has [${cmakeNames}], toolbox/build_plugins.m [${matlabNames}]")
endif()
require_same_sources("" ${cmakeNames})
message(STATUS "plug-in table: ${cmakeNames} agree")

# The chains: the same names and sources in both.
file(STRINGS ${CHAINS} rows)
set(cmakeChains "")
foreach(row IN LISTS rows)
  read_cmake_row("${row}" name)
  list(APPEND cmakeChains ${name})
endforeach()
read_matlab_table(chains matlabChains)
require_same_sources("chain " ${matlabChains})
if(NOT cmakeChains STREQUAL matlabChains)
  fail("plugins.cmake has the chains [${cmakeChains}], toolbox/build_plugins.m [${matlabChains}]")
endif()
message(STATUS "chain table: ${cmakeChains} agree")
