// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The two entries of a plug-in's string table (language 1033). Windows builds
// carry them as a resource script; on ELF they sit in a section of their own,
// read with `readelf -p .dystrings`, and are not exported. The build writes
// both from the plug-in's row of plugins.tsv: the resource script, and the
// header dy_entry100.h in a folder of its own on the include path, whose
// DY_ENTRY100 is the text of string 100 that the gateway passes here. A
// gateway built for the list of every function in one module (DY_HOST_LIST)
// carries none: that module is no plug-in.
#if defined(DY_HOST_LIST)
#define DY_ENTRY100 ""
#define DY_STRING_TABLE(entry100)
#elif defined(__ELF__)
#include "dy_entry100.h"
#define DY_STRING_TABLE(entry100)                                         \
  namespace {                                                             \
  __attribute__((section(".dystrings"), used)) const char stringTable[] = \
      "LANGUAGE 1033\0"                                                   \
      "100 " entry100                                                     \
      "\0"                                                                \
      "101 not inlined";                                                  \
  }
#else
#include "dy_entry100.h"
#define DY_STRING_TABLE(entry100)
#endif
