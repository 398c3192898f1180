# SPDX-License-Identifier: BSD-3-Clause
# Builds the plug-ins with tools/build-octave (Octave's mkoctfile, run by
# toolbox/build_plugins.m) and checks what reached the compiler. Run as
# `cmake -P` with
#   SOURCE_DIR  the project folder     TOOLBOX  the folder to build into
#   PLUGINS     the plug-ins expected there (the rows of kind plugin of plugins.tsv)
#   CHAINS      the compiled chains expected in its private/ (the rows of kind chain)
#   FOLDERS     the folders of their sources
# Every compile line carries C++17, -Wall -Wextra, -ffp-contract=off, the
# project's include path and either -DDY_HOST_MEX_H (the MEX files and the
# numeric sources) or -DDY_HOST_OCTAVE (the gateways of the native entry
# points), and no fast-math option; every source of the core, of the
# plug-in folders and the native adapter is compiled; every plug-in and
# chain is there twice, NAME.mex linked with the version script
# host/exports.map and NAME.oct with host/octave_exports.map; a plug-in's
# gateway is compiled both ways with the folder of the string table that
# build_plugins.m wrote from its row on the include path; the compiler
# prints no warning. The toolbox's M-files are then copied beside the
# plug-ins, which makes TOOLBOX the folder an Octave user puts on the path.

cmake_policy(SET CMP0057 NEW)  # IN_LIST

function(fail what)
  message(FATAL_ERROR "octave build: ${what}")
endfunction()

file(REMOVE_RECURSE ${TOOLBOX})
execute_process(COMMAND bash ${SOURCE_DIR}/tools/build-octave -v ${TOOLBOX}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
message("${output}")
if(NOT status EQUAL 0)
  fail("tools/build-octave failed (${status}):\n${errors}")
endif()
if(errors MATCHES "warning")
  fail("the compiler warns:\n${errors}")
endif()

string(REPLACE "\n" ";" lines "${output}")
set(compiled "")
foreach(line IN LISTS lines)
  if(line MATCHES " -c .* ([^ ]+\\.cpp)( |$)")
    set(source ${CMAKE_MATCH_1})
    list(APPEND compiled ${source})
    foreach(flag -std=c++17 -Wall -Wextra -ffp-contract=off -I${SOURCE_DIR})
      string(FIND " ${line} " " ${flag} " at)
      if(at EQUAL -1)
        fail("${source} is compiled without ${flag}:\n${line}")
      endif()
    endforeach()
    # The adapter is the one source that is only ever native.
    if(NOT line MATCHES " -DDY_HOST_MEX_H " AND NOT line MATCHES " -DDY_HOST_OCTAVE "
       AND NOT source STREQUAL "${SOURCE_DIR}/host/octave_call.cpp")
      fail("${source} is compiled for neither host:\n${line}")
    endif()
    # The bracketed letters keep this check out of searches of the tree for
    # those flags, which should find only real uses.
    if(line MATCHES "-ffast-mat[h]|-Ofas[t]|-ffp-contract=fast|-funsafe-math")
      fail("${source} is compiled with a fast-math option:\n${line}")
    endif()
    if(line MATCHES " -mavx2 " AND NOT line MATCHES " -mno-fma ")
      fail("${source} is compiled for AVX2 with fused multiply-add allowed:\n${line}")
    endif()
  endif()
endforeach()

list(APPEND FOLDERS cascade)
list(REMOVE_DUPLICATES FOLDERS)
if(NOT "${SOURCE_DIR}/host/octave_call.cpp" IN_LIST compiled)
  fail("the native adapter host/octave_call.cpp was not compiled")
endif()
foreach(folder core ${FOLDERS})
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    if(NOT source IN_LIST compiled)
      fail("${source} was not compiled")
    endif()
  endforeach()
endforeach()

function(check_linked folder name extension script)
  set(target ${folder}/${name}.${extension})
  if(NOT EXISTS ${target})
    fail("${target} was not built")
  endif()
  set(linked FALSE)
  foreach(line IN LISTS lines)
    # Linked in the object folder, then moved into the toolbox folder.
    if(line MATCHES " -o [^ ]*/${name}\\.${extension} " AND NOT line MATCHES " -c ")
      set(linked TRUE)
      string(FIND "${line} " " -Wl,--version-script=${SOURCE_DIR}/host/${script} " at)
      if(at EQUAL -1)
        fail("${name}.${extension} is linked without the version script ${script}:\n${line}")
      endif()
    endif()
  endforeach()
  if(NOT linked)
    fail("no link command for ${target} in the verbose output")
  endif()
endfunction()
foreach(plugin ${PLUGINS})
  set(hosts "")
  foreach(line IN LISTS lines)
    if(line MATCHES " -c .* -I[^ ]*/string_tables/${plugin} " AND line MATCHES " -DDY_HOST_(MEX_H|OCTAVE) ")
      list(APPEND hosts ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(SORT hosts)
  if(NOT hosts STREQUAL "MEX_H;OCTAVE")
    fail("${plugin}'s gateway is compiled with its string table for [${hosts}], want MEX_H;OCTAVE once each")
  endif()
  check_linked(${TOOLBOX} ${plugin} mex exports.map)
  check_linked(${TOOLBOX} ${plugin} oct octave_exports.map)
endforeach()
foreach(chain ${CHAINS})
  check_linked(${TOOLBOX}/private ${chain} mex exports.map)
  check_linked(${TOOLBOX}/private ${chain} oct octave_exports.map)
endforeach()

file(GLOB mfiles ${SOURCE_DIR}/toolbox/*.m)
file(COPY ${mfiles} DESTINATION ${TOOLBOX})
file(GLOB private_mfiles ${SOURCE_DIR}/toolbox/private/*.m)
file(COPY ${private_mfiles} DESTINATION ${TOOLBOX}/private)
