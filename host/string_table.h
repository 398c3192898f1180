// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The two entries of a plug-in's string table (language 1033). Windows builds
// carry them as a resource script; on ELF they sit in a section of their own,
// read with `readelf -p .dystrings`, and are not exported. The build writes
// both from the plug-in's row of plugins.tsv: the resource script, and the
// header dy_entry100.h in a folder of its own on the include path, whose
// DY_ENTRY100 is the text of string 100 that the gateway passes here.
#include "dy_entry100.h"

#if defined(__ELF__)
#define DY_STRING_TABLE(entry100)                                         \
  namespace {                                                             \
  __attribute__((section(".dystrings"), used)) const char stringTable[] = \
      "LANGUAGE 1033\0"                                                   \
      "100 " entry100                                                     \
      "\0"                                                                \
      "101 not inlined";                                                  \
  }
#else
#define DY_STRING_TABLE(entry100)
#endif
