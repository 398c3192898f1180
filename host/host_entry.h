// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The entry point of a compiled function, from its gateway written once
// against HostCall: mexFunction in a MEX build, a DEFUN_DLD function of the
// same name in a native Octave build (DY_HOST_OCTAVE), whose doc string the
// build fills from the function's help M-file (DY_HELP_TEXT), so that `help
// NAME` prints that file's text whichever of the two Octave loads; in a build
// for the list of every function in one module (DY_HOST_LIST), none. In
// every build it also defines the function's entry of that list,
// dy_plugin_entry_NAME (host/plugin_list.h), not exported.
//   DY_HOST_ENTRY(NAME, MESSAGE_NAME, GATEWAY, OUTPUTS, INPUTS)
// MESSAGE_NAME is the name Octave puts before each message: the function's
// own, or that of the plug-in whose messages a compiled chain of it repeats.
// OUTPUTS and INPUTS are the most outputs it gives and inputs it takes.

#include "host/plugin_list.h"

#define DY_PLUGIN_LIST_ENTRY(name, messageName, gateway, outputs, inputs) \
  extern const PluginEntry dy_plugin_entry_##name;                        \
  const PluginEntry dy_plugin_entry_##name = {#name, messageName, gateway, outputs, inputs};

#if defined(DY_HOST_LIST)

#define DY_HOST_ENTRY(name, messageName, gateway, outputs, inputs) \
  DY_PLUGIN_LIST_ENTRY(name, messageName, gateway, outputs, inputs)

#elif defined(DY_HOST_OCTAVE)

#include "host/octave_call.h"
// Written by the build from the help M-file, in a folder of its own per
// entry point: #define DY_HELP_TEXT "...".
#include "help_text.h"

#if !defined(DY_HELP_TEXT)
#error "a native Octave entry point needs DY_HELP_TEXT, the help text of its M-file"
#endif

#define DY_HOST_ENTRY(name, messageName, gateway, outputs, inputs) \
  DY_PLUGIN_LIST_ENTRY(name, messageName, gateway, outputs, inputs)  \
  DEFUN_DLD(name, args, nargout, DY_HELP_TEXT) {                     \
    OctaveCall call(messageName, args, nargout);                     \
    gateway(call);                                                   \
    return call.results();                                           \
  }

#else

#include "host/mex_call.h"

#define DY_HOST_ENTRY(name, messageName, gateway, outputs, inputs)                                     \
  DY_PLUGIN_LIST_ENTRY(name, messageName, gateway, outputs, inputs)                                     \
  extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) { \
    MexCall call(nlhs, plhs, nrhs, prhs);                                                             \
    gateway(call);                                                                                    \
  }

#endif
