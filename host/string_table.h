#pragma once

// The two entries of a plug-in's string table (language 1033). Windows builds
// carry them as a resource script; on ELF they sit in a section of their own,
// read with `readelf -p .dystrings`, and are not exported.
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
