// SPDX-License-Identifier: BSD-3-Clause
#include "cascade3d/cascade3d.h"

#include <cstddef>
#include <memory>

#include "core/huge_pages.h"
#include "exact/reconstruct_exact3d.h"
#include "forward3d/decompose3d.h"

namespace {

// Working memory that every step overwrites whole before it is read.
std::unique_ptr<double[]> workingVolume(std::size_t elements) {
  // Null stands for an empty volume as well as for one the chain does not need.
  if (elements == 0) return nullptr;
  // Plain new leaves the doubles uninitialised, where make_unique would spend a pass zeroing them.
  std::unique_ptr<double[]> volume(new double[elements]);
  adviseHugePages(volume.get(), elements * sizeof(double));
  return volume;
}

// Scale j of a chain that ends at scale last writes to final or scratch in
// turn, so that no step reads the array it writes and the last lands in final.
double* pingPong(double* final, double* scratch, int j, int last) { return (last - j) % 2 == 0 ? final : scratch; }

}  // namespace

void cascade3d(const double* X, double* LOWPASS, double* DETAIL1, double* DETAIL2, double* DETAIL3, int J, int M, int N,
               int P, const StopCheck& stop) {
  // Each factor is widened before multiplying, since a volume of 2048 x 2048 x 1024 already
  // exceeds int.
  const std::size_t volume = static_cast<std::size_t>(M) * static_cast<std::size_t>(N) * static_cast<std::size_t>(P);
  // A single scale writes straight to LOWPASS, so scratch is needed only from J = 2 on.
  std::unique_ptr<double[]> scratch = workingVolume(J > 1 ? volume : 0);
  // One volume per detail not kept serves every scale, each overwriting the one before.
  std::unique_ptr<double[]> unkept[3] = {workingVolume(DETAIL1 == nullptr ? volume : 0),
                                         workingVolume(DETAIL2 == nullptr ? volume : 0),
                                         workingVolume(DETAIL3 == nullptr ? volume : 0)};
  double* stacks[3] = {DETAIL1, DETAIL2, DETAIL3};
  const double* lowpassIn = X;
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    double* details[3];
    for (int k = 0; k < 3; ++k)
      details[k] = stacks[k] != nullptr ? stacks[k] + static_cast<std::size_t>(j) * volume : unkept[k].get();
    // With J = 3 the scales 0, 1, 2 write to LOWPASS, scratch, LOWPASS, so LOWPASS also holds an
    // intermediate result.
    double* lowpassOut = pingPong(LOWPASS, scratch.get(), j, J - 1);
    decompose3d(lowpassIn, lowpassOut, details[0], details[1], details[2], j, M, N, P);
    lowpassIn = lowpassOut;
  }
}

void icascade3d(double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL1, const double* DETAIL2,
                const double* DETAIL3, int J, int M, int N, int P, const StopCheck& stop) {
  const std::size_t volume = static_cast<std::size_t>(M) * static_cast<std::size_t>(N) * static_cast<std::size_t>(P);
  std::unique_ptr<double[]> scratch = workingVolume(J > 1 ? volume : 0);
  const double* lowpassIn = LOWPASS;
  for (int j = J - 1; j >= 0; --j) {
    stopIfRequested(stop);
    // Scales run downwards, so pingPong gets the step count J-1-j: with J = 4, scales 3, 2, 1, 0
    // write to scratch, ARRAY_OUT, scratch, ARRAY_OUT.
    double* out = pingPong(ARRAY_OUT, scratch.get(), J - 1 - j, J - 1);
    const std::size_t at = static_cast<std::size_t>(j) * volume;
    // Unlike in cascade3d, no detail stack may be null here, as each is offset and passed on
    // unchecked.
    reconstructExact3d(out, lowpassIn, DETAIL1 + at, DETAIL2 + at, DETAIL3 + at, j, M, N, P);
    lowpassIn = out;
  }
}
