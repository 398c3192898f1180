// SPDX-License-Identifier: BSD-3-Clause
// dyfloor as a native Octave function: the host's floor for the native entry
// points. Called like one of the plug-ins, it creates the outputs that
// plug-in would create, writes every element once and returns; the time it
// takes is what any native function pays to hand those outputs to Octave.
//   [LOWPASS, DETAIL] = dyfloor(ARRAY_IN, SCALE)                        like dyfwd1
//   [LOWPASS, HOR_DETAIL, VER_DETAIL] = dyfloor(ARRAY_IN, SCALE)        like dyfwd2
//   ARRAY_OUT = dyfloor(LOWPASS, HOR_DETAIL, VER_DETAIL, SCALE)         like dyinv2
//   [L, H, V] = dyfloor(ARRAY_IN, J, 'cascade')                         like dycascade2
//   ARRAY_OUT = dyfloor(L, H, V, 'cascade')                             like dyicascade2

#include <octave/oct.h>

#include <algorithm>

#include "host/octave_call.h"

// Built twice: as dyfloor, with Octave's own arrays (which set every element
// to zero when they are made), the host's own cost; and with
// -DDY_FLOOR_AS_ADAPTER as dyfloor_adapter, with the arrays made as the native
// adapter makes its outputs (host/octave_call.h).
#if defined(DY_FLOOR_AS_ADAPTER)
#define DY_FLOOR_NAME dyfloor_adapter
#define DY_FLOOR_ARRAY(dims) newOutputArray(dims)
#else
#define DY_FLOOR_NAME dyfloor
#define DY_FLOOR_ARRAY(dims) NDArray(dims)
#endif

DEFUN_DLD(DY_FLOOR_NAME, args, nargout, "the host's floor of a native function: creates and fills the outputs") {
  const int nargin = args.length();
  if (nargin < 1 || nargout < 1 || nargout > 3) error("dyfloor requires the arguments of a plug-in");
  const bool cascade = args(nargin - 1).is_string();
  const dim_vector in = args(0).dims();
  const octave_idx_type M = in(0), N = in(1);
  const bool signal = nargin == 2 && nargout == 2;
  octave_idx_type pages = 1;
  if (cascade && nargout == 3) pages = static_cast<octave_idx_type>(args(1).double_value());
  octave_value_list outputs(nargout);
  for (int slot = 0; slot < nargout; ++slot) {
    const octave_idx_type slotPages = slot == 0 ? 1 : pages;
    NDArray plane = DY_FLOOR_ARRAY(slotPages == 1 ? dim_vector(signal ? 1 : M, N) : dim_vector(M, N, slotPages));
    std::fill_n(plane.fortran_vec(), plane.numel(), 0.0);
    outputs(slot) = plane;
  }
  return outputs;
}
