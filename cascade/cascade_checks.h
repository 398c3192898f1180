// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// What the compiled chains' gateways share besides host/gateway_support.h:
// the count of scales as the cascade M-files pass it, and the inverse
// chains' choice of the plug-in they repeat.

#include <cstddef>

#include "core/scale.h"
#include "host/gateway_support.h"
#include "host/host_call.h"
#include "host/plugin_description.h"

// The count of scales, or 0 when it is not one: the M-files pass only whole
// numbers >= 1, and a chain is reached in no other way.
inline double scaleCountFromInput(HostCall& call, int input) {
  if (!call.isNumeric(input) || call.isComplex(input) || call.isSparse(input) || call.elementCount(input) != 1)
    return 0;
  const double count = call.scalar(input);
  return count >= 1 && count == static_cast<double>(static_cast<long long>(count)) ? count : 0;
}

// A stack of pages counts as the matrix each of its pages is, as each call
// of a one-scale plug-in in the chain sees one page.
inline bool isFullDoubleStack(const HostCall& call, int input) {
  return call.isDouble(input) && !call.isSparse(input) && call.dimensionCount(input) <= 3;
}

// The one-scale inverse that cascade_dyinv1 and cascade_dyinv2 chain, as
// their argument EXACT picks it (dyinv1 or dyrec1, dyinv2 or dyrec2): the
// plug-in's own description (NAME_plugin.h of its folder), whose step the
// chain runs and whose refusals it makes in the plug-in's words.
template <class Step>
using ChainedInverse = StepPlugin<Step>;

// The plug-in that EXACT picks (nonzero: the exact inverse), whose name the
// host then puts before every message of the call.
template <class Step>
const ChainedInverse<Step>& chainedInverseFromInput(HostCall& call, int input, const ChainedInverse<Step>& published,
                                                    const ChainedInverse<Step>& exact) {
  const ChainedInverse<Step>& chained = call.scalar(input) != 0 ? exact : published;
  call.nameMessages(chained.name);
  return chained;
}

// As the chain's first call of the plug-in refuses its planes (planesReadable:
// whether it reads each of them), the size of LOWPASS and the scale
// scaleCount - 1 when that exceeds kMaxScale.
template <class Step>
void refuseAsFirstCall(HostCall& call, const ChainedInverse<Step>& chained, bool planesReadable, int lowpassInput,
                       std::size_t scaleCount) {
  if (!planesReadable) refuse(call, chained.notMatrices);
  if (!sizesFitInt(call, lowpassInput)) refuse(call, chained.tooLarge);
  if (scaleCount > static_cast<std::size_t>(kMaxScaleCount)) refuse(call, chained.badScale);
}
