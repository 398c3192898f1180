// decompose2d against the literal reference, bit for bit.
//
// Input: scale (1 byte, -40 ... 30), rows (1 byte), columns (1 byte), then
// the samples of the matrix in column-major order (fuzz_input.h). The row and
// column bytes give 0 ... 79. Where the literal step cannot be afforded at
// that scale and size, rows and columns are cut to kLargestGapSide and the
// step is held against its gap-skipping form (gap_steps.h), which is itself
// held against the literal step wherever that runs.

#include <algorithm>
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

namespace {

constexpr int kLargestGapSide = 24;

// Every call of the literal kernel also lays out the whole dilated frame,
// so a call of length 0 costs as much as one of length 1.
long long literalCost(int j, int M, int N) {
  return 2 * (M * (N + 1LL) + N * (M + 1LL)) * fuzz::termsPerSample(j, kSlots5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const int j = fuzz::readScale(in);
  int M = in.byte() % 80;
  int N = in.byte() % 80;
  const bool literal = literalCost(j, M, N) <= fuzz::kReferenceBudget;
  if (!literal) {
    M = std::min(M, kLargestGapSide);
    N = std::min(N, kLargestGapSide);
  }

  fuzz::Rows X(M, N, fuzz::readSamples(in, static_cast<std::size_t>(M) * N));
  const std::vector<double> XBefore = X.columnMajor();
  const std::size_t count = static_cast<std::size_t>(M) * N;
  const std::string what = "j=" + std::to_string(j) + " M=" + std::to_string(M) + " N=" + std::to_string(N);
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
    std::vector<double> lowpass(count, -12345.678), horDetail(count, -12345.678), verDetail(count, -12345.678);
    decompose2d(X.rows(), lowpass.data(), horDetail.data(), verDetail.data(), j, M, N);
    fuzz::requireSame(X.columnMajor(), XBefore, what + path + ": input changed");
    fuzz::requireSame(lowpass, wantLowpass, what + path + " LOWPASS");
    fuzz::requireSame(horDetail, wantHorDetail, what + path + " HOR_DETAIL");
    fuzz::requireSame(verDetail, wantVerDetail, what + path + " VER_DETAIL");
  });
  return 0;
}
