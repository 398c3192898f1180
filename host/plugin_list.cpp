// SPDX-License-Identifier: BSD-3-Clause
#include "host/plugin_list.h"

#include <cstring>

// Written by the build from plugins.tsv (plugin_list_entries.cpp): every
// row's entry, in the order of the rows.
extern const PluginEntry* const kPluginEntries[];
extern const std::size_t kPluginEntryCount;

PluginList pluginList() { return {kPluginEntries, kPluginEntryCount}; }

const PluginEntry* findPlugin(const char* name) {
  for (const PluginEntry* entry : pluginList())
    if (std::strcmp(entry->name, name) == 0) return entry;
  return nullptr;
}
