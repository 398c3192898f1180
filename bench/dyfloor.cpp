// SPDX-License-Identifier: BSD-3-Clause
// dyfloor: the host's floor for the benchmarks. Called like one of the three
// plug-ins, it creates the outputs that plug-in would create and returns;
// the host's own cost of a call is the time it takes.
//   [LOWPASS, DETAIL] = dyfloor(ARRAY_IN, SCALE)                        like dyfwd1
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = dyfloor(ARRAY_IN, SCALE)        like dyfwd2
//   ARRAY_OUT = dyfloor(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)         like dyinv2

#include "host/mex_api.h"

extern "C" DY_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1 || nlhs < 1 || nlhs > 3) mexErrMsgTxt("dyfloor requires the arguments of dyfwd1, dyfwd2 or dyinv2.");
  const mwSize M = mxGetM(prhs[0]);
  const mwSize N = mxGetN(prhs[0]);
  const bool signal = nrhs == 2 && nlhs == 2;
  for (int slot = 0; slot < nlhs; ++slot) plhs[slot] = mxCreateDoubleMatrix(signal ? 1 : M, N, mxREAL);
}
