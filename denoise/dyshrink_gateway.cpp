// SPDX-License-Identifier: BSD-3-Clause
// dyshrink: the compiled shrinkage of dydenoise1 and dydenoise2.
//   SHRUNK = dyshrink(CHILD, PARENT, NOISE, WINDOW, RULE)

#include <cmath>
#include <cstddef>

#include "denoise/shrink.h"
#include "host/gateway_support.h"
#include "host/host_entry.h"
#include "host/string_table.h"

// Checks the five arguments of a dyshrink call and hands them to shrinkPlane, which fills the one
// output. The checks run in argument order and build on each other: CHILD fixes the size M x N,
// whether PARENT is empty decides how many noise levels are due, and only then are the window and
// rule read. The output is created after the last check, so a refused call allocates no result.
DY_STRING_TABLE(DY_ENTRY100)

namespace {
// In the order of the call, so INPUT_COUNT is 5; a new input belongs before it, and the count
// message needs the same change.
enum Input { IN_CHILD, IN_PARENT, IN_NOISE, IN_WINDOW, IN_RULE, INPUT_COUNT };

// The size test is what lets M and N be cast to int for shrinkPlane.
bool isRealDouble(const HostCall& call, int a) {
  return isFullDoubleMatrix(call, a) && !call.isComplex(a) && sizesFitInt(call, a);
}

bool allFinite(HostCall& call, int a) {
  const double* v = call.realData(a);
  for (std::size_t i = 0; i < call.elementCount(a); ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// A NaN fails the first comparison and gives false; the upper limit keeps the later casts to int
// in range.
bool isWhole(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

void dyshrinkGateway(HostCall& call) {
  if (call.outputCount() > 1) call.fail("dyshrink:badOutputCount", "dyshrink returns one output [SHRUNK].");
  if (call.inputCount() != INPUT_COUNT)
    call.fail("dyshrink:badInputCount", "dyshrink requires five input arguments [CHILD PARENT NOISE WINDOW RULE].");
  const int child = IN_CHILD;
  if (!isRealDouble(call, child) || !allFinite(call, child))
    call.fail("dyshrink:badInput", "dyshrink requires a finite real full double matrix [CHILD].");
  const std::size_t M = call.rows(child), N = call.columns(child);
  const int parent = IN_PARENT;
  // An empty PARENT means no parent, so its shape is not compared with CHILD's.
  const bool paired = call.elementCount(parent) != 0;
  if (!isRealDouble(call, parent) || !allFinite(call, parent) ||
      (paired && (call.rows(parent) != M || call.columns(parent) != N)))
    call.fail("dyshrink:badInput", "dyshrink requires [] or a finite real full double matrix of CHILD's size [PARENT].");
  const int noise = IN_NOISE;
  const std::size_t noiseCount = paired ? 2 : 1;
  // The count is tested before the values are read, so element 1 is touched only when two levels
  // exist.
  if (!isRealDouble(call, noise) || call.elementCount(noise) != noiseCount || !allFinite(call, noise) ||
      !(call.realData(noise)[0] > 0.0) || (paired && !(call.realData(noise)[1] > 0.0)))
    call.fail("dyshrink:badInput",
              "dyshrink requires the noise levels > 0 of CHILD and, when given, of PARENT [NOISE].");
  const int window = IN_WINDOW;
  // The remainder by 2 refuses even widths: 5 leaves 1 and passes, 4 leaves 0.
  if (!isRealDouble(call, window) || call.elementCount(window) != 1 || !isWhole(call.scalar(window), 1, 2147483647.0) ||
      std::fmod(call.scalar(window), 2.0) != 1.0)
    call.fail("dyshrink:badInput", "dyshrink requires an odd whole number from 1 to 2^31 - 1 [WINDOW].");
  const int rule = IN_RULE;
  if (!isRealDouble(call, rule) || call.elementCount(rule) != 3 || !allFinite(call, rule) ||
      !(call.realData(rule)[0] > 0.0) || !isWhole(call.realData(rule)[1], 0, 1073741824.0) ||
      !isWhole(call.realData(rule)[2], 0, 1073741824.0))
    call.fail("dyshrink:badInput",
              "dyshrink requires [CONSTANT ROWS COLUMNS], CONSTANT > 0 and the parent's shifts whole from 0 to "
              "2^30 [RULE].");

  // Do the job.
  double* shrunk = call.createOutput(0, M, N);
  const double* childValues = call.realData(child);
  const double* parentValues = paired ? call.realData(parent) : nullptr;
  const double* noiseValues = call.realData(noise);
  const double* r = call.realData(rule);
  const double constant = r[0];
  const int rows = static_cast<int>(r[1]), columns = static_cast<int>(r[2]);
  const int side = static_cast<int>(call.scalar(window));
  const StopCheck stop = call.stopCheck();
  runStep(
      call,
      [&] {
        // Without a parent the pointer is null and its noise level 1.0, as refine2d passes them at
        // the coarsest scale.
        shrinkPlane(childValues, parentValues, shrunk, static_cast<int>(M), static_cast<int>(N), noiseValues[0],
                    paired ? noiseValues[1] : 1.0, rows, columns, side, constant, stop);
      },
      "dyshrink:outOfMemory", "dyshrink could not obtain working memory.");
}
}  // namespace

DY_HOST_ENTRY(dyshrink, "dyshrink", dyshrinkGateway)
