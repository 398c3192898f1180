# SPDX-License-Identifier: BSD-3-Clause
# The packaging of one native entry point, run as `cmake -P` with
#   NATIVE  the NAME.oct file    NAME  its function's name    NM  the binutils' nm
# Its only defined dynamic symbol is the installer Octave looks up, G and
# the function's name.
include(${CMAKE_CURRENT_LIST_DIR}/defined_symbols.cmake)
dy_defined_symbols(names ${NATIVE})
if(NOT names STREQUAL "G${NAME}")
  message(FATAL_ERROR "${NATIVE}: defined dynamic symbols are [${names}], want only G${NAME}")
endif()
