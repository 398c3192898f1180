#include "forward1d/decompose1d.h"

#include "core/atrous_convolve.h"
#include "core/filters.h"

void decompose1d(const double* x, double* LOWPASS, double* DETAIL, int j, int N) {
  // The kernel leaves its input unchanged and writes every output element, so
  // both frames read the caller's signal directly and write straight into the
  // outputs. DETAIL is formed before LOWPASS.
  atrousConvolve(x, filterG5, DETAIL, j, N, kSlots5);
  atrousConvolve(x, filterH5, LOWPASS, j, N, kSlots5);
}
