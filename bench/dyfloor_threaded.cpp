// SPDX-License-Identifier: BSD-3-Clause
// dyfloor_threaded: the threaded floor of a plug-in's call, a native Octave
// function. It creates the outputs as the native entry points create them
// (fresh pages, no fill by Octave) and writes every element once, the
// columns split over THREADS threads as the steps split theirs
// (parallelFor), so that the pages fault in on the threads that write them:
// what a call that creates those outputs cannot go below.
//   [P1, P2, ...] = dyfloor_threaded(ARRAY_IN, THREADS)    nargout planes of ARRAY_IN's size

#include <octave/oct.h>

#include <algorithm>
#include <vector>

#include "core/parallel.h"
#include "host/octave_call.h"

DEFUN_DLD(dyfloor_threaded, args, nargout, "the threaded floor: creates the outputs and writes each element once") {
  if (args.length() != 2 || nargout < 1) error("dyfloor_threaded requires ARRAY_IN and THREADS");
  const dim_vector dims = args(0).dims();
  const octave_idx_type M = dims(0), N = dims.numel() / std::max<octave_idx_type>(1, dims(0));
  const unsigned threads = static_cast<unsigned>(args(1).double_value());
  const NDArray in = args(0).array_value();
  const double* x = in.data();
  octave_value_list outputs(nargout);
  std::vector<double*> planes;
  for (int slot = 0; slot < nargout; ++slot) {
    NDArray plane = newOutputArray(dim_vector(M, N));
    planes.push_back(plane.fortran_vec());
    outputs(slot) = plane;
  }
  const ThreadScope scope(threads);
  parallelFor(static_cast<std::size_t>(N), grainFor(static_cast<std::size_t>(M) * planes.size()),
              [&](std::size_t begin, std::size_t end) {
                const std::size_t first = begin * M, count = (end - begin) * M;
                for (double* p : planes) std::copy_n(x + first, count, p + first);
              });
  return outputs;
}
