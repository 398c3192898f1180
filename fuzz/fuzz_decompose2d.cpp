// decompose2d against the literal reference, bit for bit.
//
// Input: scale (1 byte, -40 ... 30), rows (1 byte), columns (1 byte), then
// the samples of the matrix in column-major order (fuzz_input.h). The row and
// column bytes give 0 ... 79; a scale whose literal step the reference cannot
// afford at that size is lowered to the largest one it can. An empty matrix
// (no rows or no columns) keeps its scale and the reference is not called.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filters.h"
#include "forward2d/decompose2d.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/kernel_paths.h"
#include "fuzz/matrices.h"
#include "tests/oracle.h"

namespace {

// Every call of the literal kernel also lays out the whole dilated frame,
// so a call of length 0 costs as much as one of length 1.
long long literalCost(int j, int M, int N) {
  return 2 * (M * (N + 1LL) + N * (M + 1LL)) * fuzz::termsPerSample(j, kSlots5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  int j = fuzz::readScale(in);
  const int M = in.byte() % 80;
  const int N = in.byte() % 80;
  // An empty matrix has no element to compare and keeps its scale.
  if (M > 0 && N > 0)
    while (j > 0 && literalCost(j, M, N) > fuzz::kReferenceBudget) --j;

  fuzz::Rows X(M, N, fuzz::readSamples(in, static_cast<std::size_t>(M) * N));
  const std::vector<double> XBefore = X.columnMajor();
  const std::size_t count = static_cast<std::size_t>(M) * N;
  const std::string what = "j=" + std::to_string(j) + " M=" + std::to_string(M) + " N=" + std::to_string(N);
  std::vector<double> wantLowpass(count), wantHorDetail(count), wantVerDetail(count);
  if (count != 0)
    oracleDecompose2d(X.rows(), wantLowpass.data(), wantHorDetail.data(), wantVerDetail.data(), j, M, N);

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
