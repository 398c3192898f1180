// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The entry point of a compiled function, from its gateway written once
// against HostCall: mexFunction in a MEX build, a DEFUN_DLD function of the
// same name in a native Octave build (DY_HOST_OCTAVE), whose doc string the
// build fills from the function's help M-file (DY_HELP_TEXT), so that `help
// NAME` prints that file's text whichever of the two Octave loads.
//   DY_HOST_ENTRY(NAME, MESSAGE_NAME, GATEWAY)
// MESSAGE_NAME is the name Octave puts before each message: the function's
// own, or that of the plug-in whose messages a compiled chain of it repeats.
#if defined(DY_HOST_OCTAVE)

#include "host/octave_call.h"
// Written by the build from the help M-file, in a folder of its own per
// entry point: #define DY_HELP_TEXT "...".
#include "help_text.h"

#if !defined(DY_HELP_TEXT)
#error "a native Octave entry point needs DY_HELP_TEXT, the help text of its M-file"
#endif

#define DY_HOST_ENTRY(name, messageName, gateway) \
  DEFUN_DLD(name, args, nargout, DY_HELP_TEXT) {  \
    OctaveCall call(messageName, args, nargout);  \
    gateway(call);                                \
    return call.results();                        \
  }

#else

#include "host/mex_call.h"

#define DY_HOST_ENTRY(name, messageName, gateway)                                                     \
  extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) { \
    MexCall call(nlhs, plhs, nrhs, prhs);                                                             \
    gateway(call);                                                                                    \
  }

#endif
