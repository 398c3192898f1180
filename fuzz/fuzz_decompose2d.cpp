// SPDX-License-Identifier: BSD-3-Clause
// decompose2d against the literal reference, bit for bit.
//
// Input: scale, rows and columns (3 bytes, see readMatrixCase), then
// the samples of the matrix in column-major order (fuzz_input.h). The row and
// column bytes give 0 ... 79. Where the literal step cannot be afforded at
// that scale and size, the matrix is cut (matrices.h) and the step is held
// against its gap-skipping form (gap_steps.h), which is itself
// held against the literal step wherever that runs.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filters.h"
#include "forward2d/decompose2d.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/gap_steps.h"
#include "fuzz/kernel_paths.h"
#include "fuzz/matrices.h"
#include "tests/oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const fuzz::MatrixCase c = fuzz::readMatrixCase(in, 2, kSlots5);
  const int j = c.j, M = c.M, N = c.N;
  const bool literal = c.literal;

  fuzz::Rows X(M, N, fuzz::readSamples(in, static_cast<std::size_t>(M) * N));
  const std::vector<double> XBefore = X.columnMajor();
  const std::size_t count = static_cast<std::size_t>(M) * N;
  const std::string what = c.what();
  std::vector<double> wantLowpass(count), wantHorDetail(count), wantVerDetail(count);
  if (count != 0) {
    gapDecompose2d(X.rows(), wantLowpass.data(), wantHorDetail.data(), wantVerDetail.data(), j, M, N);
    if (literal) {
      std::vector<double> lowpass(count), horDetail(count), verDetail(count);
      oracleDecompose2d(X.rows(), lowpass.data(), horDetail.data(), verDetail.data(), j, M, N);
      const std::string gap = what + ": gap-skipping reference against the literal one";
      fuzz::requireSame(wantLowpass, lowpass, gap + " LOWPASS");
      fuzz::requireSame(wantHorDetail, horDetail, gap + " HOR_DETAIL");
      fuzz::requireSame(wantVerDetail, verDetail, gap + " VER_DETAIL");
    }
  }

  fuzz::onEveryKernelPath([&](const std::string& path) {
    // From the column-major matrix, as the plug-in passes it: a block of
    // exactly its elements, so that a read past it is caught.
    const std::vector<double> input = XBefore;
    std::vector<double> lowpass(count, -12345.678), horDetail(count, -12345.678), verDetail(count, -12345.678);
    decompose2d(input.data(), lowpass.data(), horDetail.data(), verDetail.data(), j, M, N);
    fuzz::requireSame(input, XBefore, what + path + ": input changed");
    fuzz::requireSame(lowpass, wantLowpass, what + path + " LOWPASS");
    fuzz::requireSame(horDetail, wantHorDetail, what + path + " HOR_DETAIL");
    fuzz::requireSame(verDetail, wantVerDetail, what + path + " VER_DETAIL");
  });
  return 0;
}
