# Builds the plug-ins with tools/build-octave (Octave's mkoctfile, run by
# toolbox/build_plugins.m) and checks what reached the compiler. Run as
# `cmake -P` with
#   SOURCE_DIR  the project folder     TOOLBOX  the folder to build into
#   PLUGINS     the plug-ins expected there (the rows of plugins.cmake)
#   FOLDERS     the folders of their sources
# Every compile line carries C++17, -Wall -Wextra, -ffp-contract=off,
# -DDY_HOST_MEX_H and the project's include path, and no fast-math option;
# every source of the core and of the plug-in folders is compiled; every
# plug-in is linked with the version script host/exports.map; the compiler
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
    foreach(flag -std=c++17 -Wall -Wextra -ffp-contract=off -DDY_HOST_MEX_H -I${SOURCE_DIR})
      string(FIND " ${line} " " ${flag} " at)
      if(at EQUAL -1)
        fail("${source} is compiled without ${flag}:\n${line}")
      endif()
    endforeach()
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

foreach(folder core ${FOLDERS})
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    if(NOT source IN_LIST compiled)
      fail("${source} was not compiled")
    endif()
  endforeach()
endforeach()

foreach(plugin ${PLUGINS})
  set(target ${TOOLBOX}/${plugin}.mex)
  if(NOT EXISTS ${target})
    fail("${target} was not built")
  endif()
  set(linked FALSE)
  foreach(line IN LISTS lines)
    # Linked in the object folder, then moved into the toolbox folder.
    if(line MATCHES " -o [^ ]*/${plugin}\\.mex " AND NOT line MATCHES " -c ")
      set(linked TRUE)
      string(FIND "${line} " " -Wl,--version-script=${SOURCE_DIR}/host/exports.map " at)
      if(at EQUAL -1)
        fail("${plugin} is linked without the version script:\n${line}")
      endif()
    endif()
  endforeach()
  if(NOT linked)
    fail("no link command for ${target} in the verbose output")
  endif()
endforeach()

file(GLOB mfiles ${SOURCE_DIR}/toolbox/*.m)
file(COPY ${mfiles} DESTINATION ${TOOLBOX})
file(GLOB private_mfiles ${SOURCE_DIR}/toolbox/private/*.m)
file(COPY ${private_mfiles} DESTINATION ${TOOLBOX}/private)
