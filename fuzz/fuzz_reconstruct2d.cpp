// SPDX-License-Identifier: BSD-3-Clause
// reconstruct2d against the literal reference, bit for bit.
//
// Input: scale, rows and columns (3 bytes, see readMatrixCase), then
// the samples of LOWPASS, HOR_DETAIL and VER_DETAIL, each in column-major
// order (fuzz_input.h). Where the literal step cannot be afforded at that
// scale and size, the matrix is cut (matrices.h) and the step is held against
// its gap-skipping form (gap_steps.h), which is itself held against the
// literal step wherever that runs.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filters.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/gap_steps.h"
#include "fuzz/kernel_paths.h"
#include "fuzz/matrices.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const fuzz::MatrixCase c = fuzz::readMatrixCase(in, 3, kSlots7);
  const int j = c.j, M = c.M, N = c.N;
  const bool literal = c.literal;

  const std::size_t count = static_cast<std::size_t>(M) * N;
  const fuzz::Rows lowpass(M, N, fuzz::readSamples(in, count));
  const fuzz::Rows horDetail(M, N, fuzz::readSamples(in, count));
  const fuzz::Rows verDetail(M, N, fuzz::readSamples(in, count));
  const std::string what = c.what();
  fuzz::Rows wantLowpass = lowpass, wantHorDetail = horDetail, wantVerDetail = verDetail;
  std::vector<double> want(count);
  if (count != 0) {
    gapReconstruct2d(want.data(), wantLowpass.rows(), wantHorDetail.rows(), wantVerDetail.rows(), j, M, N);
    if (literal) {
      fuzz::Rows literalLowpass = lowpass, literalHorDetail = horDetail, literalVerDetail = verDetail;
      std::vector<double> literalOut(count);
      oracleReconstruct2d(literalOut.data(), literalLowpass.rows(), literalHorDetail.rows(), literalVerDetail.rows(), j,
                          M, N);
      const std::string gap = what + ": gap-skipping reference against the literal one";
      fuzz::requireSame(want, literalOut, gap + " ARRAY_OUT");
      fuzz::requireSame(wantLowpass.columnMajor(), literalLowpass.columnMajor(), gap + " LOWPASS");
      fuzz::requireSame(wantHorDetail.columnMajor(), literalHorDetail.columnMajor(), gap + " HOR_DETAIL");
      fuzz::requireSame(wantVerDetail.columnMajor(), literalVerDetail.columnMajor(), gap + " VER_DETAIL");
    }
  }

  fuzz::onEveryKernelPath([&](const std::string& path) {
    // From the column-major planes, as the plug-in passes them.
    const std::vector<double> L = lowpass.columnMajor(), H = horDetail.columnMajor(), V = verDetail.columnMajor();
    std::vector<double> out(count, -12345.678);
    reconstruct2d(out.data(), L.data(), H.data(), V.data(), j, M, N);
    fuzz::requireSame(out, want, what + path + " ARRAY_OUT");
    fuzz::requireSame(L, lowpass.columnMajor(), what + path + ": LOWPASS changed");
    fuzz::requireSame(H, horDetail.columnMajor(), what + path + ": HOR_DETAIL changed");
    fuzz::requireSame(V, verDetail.columnMajor(), what + path + ": VER_DETAIL changed");
  });
  return 0;
}
