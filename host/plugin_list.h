// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Every compiled function of plugins.tsv in one module. Each gateway's
// DY_HOST_ENTRY (host/host_entry.h) defines its entry under a name of its own,
// dy_plugin_entry_NAME, whatever host it is built for; a module that links
// every gateway built with DY_HOST_LIST (no mexFunction, no DEFUN_DLD) and the
// list that the build writes from the table (plugin_list.cpp, one reference
// per row, so that a static library's gateways are linked in) serves them
// all through any adapter of HostCall.

#include <cstddef>

#include "host/host_call.h"

struct PluginEntry {
  const char* name;         // the function
  const char* messageName;  // the name the host puts before its messages
  void (*gateway)(HostCall& call);
  int outputCount;  // the most outputs it gives
  int inputCount;   // the most inputs it takes
};

// The entries, in the order of the table's rows.
struct PluginList {
  const PluginEntry* const* entries;
  std::size_t count;
  const PluginEntry* const* begin() const { return entries; }
  const PluginEntry* const* end() const { return entries + count; }
};
PluginList pluginList();

// The entry of the function `name`, or null.
const PluginEntry* findPlugin(const char* name);
