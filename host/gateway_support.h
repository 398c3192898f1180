// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// What every gateway does the same way, asked of the HostCall it is given
// (host/host_call.h): the count checks, the input checks (each returns
// whether the input can be read the way the numeric steps read it; the
// gateway reports a failure in its own words before it creates or allocates
// anything) and the run of the numeric step.
//
// The count messages of the published plug-ins go through the host's
// error routine without an identifier, and each gateway spells its own out
// in full: they are the
// texts that callers of the published plug-ins see and match, quirks
// included (dyfwd1 says "program", dyinv2's output message has a double
// blank, the input messages end without a full stop). They stay byte for
// byte as they are; tests/test_gateways.cpp and the Octave suite hold every
// one of them, through either entry point.

#include <climits>
#include <cmath>
#include <new>

#include "core/parallel.h"
#include "core/scale.h"
#include "core/stop_check.h"
#include "host/floating_point_mode.h"
#include "host/host_call.h"

// The published refusals of a scale name the first scale refused in their
// text ("a real scalar below 31"): a change of kMaxScale changes them.
static_assert(kMaxScale + 1 == 31, "the scale refusals' texts name 31");

// The output count, then the input count: a call with both wrong gets the
// output message.
inline void requireCounts(HostCall& call, int outputs, const char* outputMessage, int inputs,
                          const char* inputMessage) {
  if (call.outputCount() != outputs) call.fail(outputMessage);
  if (call.inputCount() != inputs) call.fail(inputMessage);
}

// The same for the toolbox's own plug-ins, whose count refusals carry an
// identifier (NAME:badOutput, NAME:badInput) like every other refusal of
// theirs; the identifiers are literals, so that nothing is held when the
// host's error routine ends the call.
inline void requireCounts(HostCall& call, const char* outputIdentifier, int outputs, const char* outputMessage,
                          const char* inputIdentifier, int inputs, const char* inputMessage) {
  if (call.outputCount() != outputs) call.fail(outputIdentifier, outputMessage);
  if (call.inputCount() != inputs) call.fail(inputIdentifier, inputMessage);
}

// A full (not sparse) double matrix of two dimensions. Complex matrices
// pass: only their real part is read.
inline bool isFullDoubleMatrix(const HostCall& call, int input) {
  return call.isDouble(input) && !call.isSparse(input) && call.dimensionCount(input) == 2;
}

// Inputs first ... first + count - 1.
inline bool areFullDoubleMatrices(const HostCall& call, int first, int count) {
  for (int k = first; k < first + count; ++k)
    if (!isFullDoubleMatrix(call, k)) return false;
  return true;
}

inline bool sizesFitInt(const HostCall& call, int input) {
  return call.rows(input) <= static_cast<std::size_t>(INT_MAX) &&
         call.columns(input) <= static_cast<std::size_t>(INT_MAX);
}

// Whether inputs first + 1 ... first + count - 1 have the rows and columns of
// input first: a step reads every plane over the size of the first.
inline bool planesOfOneSize(const HostCall& call, int first, int count) {
  for (int k = first + 1; k < first + count; ++k)
    if (call.rows(k) != call.rows(first) || call.columns(k) != call.columns(first)) return false;
  return true;
}

// SCALE as the scale j: a real numeric scalar, truncated toward zero. NaN and
// values whose truncation is above the largest scale (kMaxScale) are refused;
// every value of -1 or less is a negative scale, however large its magnitude.
// Comparisons and truncation give the same answer in every floating-point
// mode, so this runs in the caller's.
inline bool scaleFromInput(HostCall& call, int input, int* j) {
  if (!call.isNumeric(input) || call.isComplex(input) || call.isSparse(input) || call.elementCount(input) != 1)
    return false;
  const double scale = call.scalar(input);
  if (!isServedScale(scale)) return false;
  *j = scale > -2147483649.0 ? static_cast<int>(scale) : INT_MIN;
  return true;
}

// Runs the numeric step, after the outputs are created, in the IEEE default
// floating-point mode. A step that runs out of memory throws std::bad_alloc,
// and one that the host's stop check stopped throws StopRequested, holding
// nothing by then; the call then ends with the plug-in's out-of-memory error
// or with the host's interrupt, raised once the caller's mode is back and no
// scratch memory is held.
// The step may split its work over threads (core/parallel.h): as many as
// DY_NUM_THREADS asks for or, without it, `threads` (the one-scale plug-ins
// stay on the caller's thread unless asked). Every thread has joined, and
// an error in any of them has become the one it throws, before runStep
// reports it.
template <class Step>
void runStep(HostCall& call, Step&& step, const char* outOfMemoryIdentifier, const char* outOfMemoryMessage,
             ThreadDefault threads = ThreadDefault::kAffinity) {
  bool outOfMemory = false, stopped = false;
  try {
    const IeeeDefaultMode mode;
    const ThreadScope scope(threads);
    step();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (const StopRequested&) {
    stopped = true;
  }
  if (stopped) call.interrupted();
  if (outOfMemory) call.fail(outOfMemoryIdentifier, outOfMemoryMessage);
}
