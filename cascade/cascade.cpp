// SPDX-License-Identifier: BSD-3-Clause
#include "cascade/cascade.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "core/huge_pages.h"
#include "core/parallel.h"
#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"

namespace {

// Where scale j of a chain that ends at scale last writes when no output
// keeps the intermediate results: final and scratch alternate, so that no
// step reads the array it writes and the last scale lands in final.
// The output that receives the last scale doubles as one of the two working
// planes, so the chain needs one plane of scratch.
double* pingPong(double* final, double* scratch, int j, int last) { return (last - j) % 2 == 0 ? final : scratch; }

// Working memory that every step overwrites whole before it is read.
std::unique_ptr<double[]> workingPlane(std::size_t elements) {
  if (elements == 0) return nullptr;
  std::unique_ptr<double[]> plane(new double[elements]);
  adviseHugePages(plane.get(), elements * sizeof(double));
  return plane;
}

void storeRow(const double* row, double* matrix, int j, ScaleLayout layout, int N) {
  double* out = matrix + j * layout.scaleStep;
  for (std::size_t k = 0; k < static_cast<std::size_t>(N); ++k) out[k * layout.sampleStep] = row[k];
}

void loadRow(const double* matrix, double* row, int j, int J, int N) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(N); ++k) row[k] = matrix[j + k * J];
}

}  // namespace

void cascade2d(const double* X, double* LOWPASS, double* HOR_DETAIL, double* VER_DETAIL, double* LOWPASSES, int J,
               int M, int N, std::size_t pageStride, const StopCheck& stop) {
  const StopScope asked(stop);  // between the ranges of each step too
  const std::size_t plane = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  // A detail that is not kept is written to a plane of its own, over and
  // over; so are the LOWPASSES between the first scale and the last.
  std::unique_ptr<double[]> scratch = workingPlane(LOWPASSES == nullptr && J > 1 ? plane : 0);
  std::unique_ptr<double[]> horScratch = workingPlane(HOR_DETAIL == nullptr ? plane : 0);
  std::unique_ptr<double[]> verScratch = workingPlane(VER_DETAIL == nullptr ? plane : 0);
  const double* lowpassIn = X;
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    const std::size_t at = j * pageStride;
    double* lowpassOut = LOWPASSES != nullptr ? LOWPASSES + at : pingPong(LOWPASS, scratch.get(), j, J - 1);
    double* hor = HOR_DETAIL != nullptr ? HOR_DETAIL + at : horScratch.get();
    double* ver = VER_DETAIL != nullptr ? VER_DETAIL + at : verScratch.get();
    decompose2d(lowpassIn, lowpassOut, hor, ver, j, M, N);
    lowpassIn = lowpassOut;
  }
  if (LOWPASSES != nullptr) std::memcpy(LOWPASS, lowpassIn, plane * sizeof(double));
}

void cascade1d(const double* x, double* LOWPASS, double* DETAIL, double* LOWPASSES, int J, int N, ScaleLayout layout,
               const StopCheck& stop) {
  const StopScope asked(stop);  // between the ranges of each step too
  const std::size_t length = static_cast<std::size_t>(N);
  // Results of one scale that lie side by side are written in place; those
  // of rows, one sample every J, through a row of scratch.
  const bool inPlace = layout.sampleStep == 1;
  std::unique_ptr<double[]> detail = workingPlane(inPlace && DETAIL != nullptr ? 0 : length);
  std::unique_ptr<double[]> scratch = workingPlane(J > 1 && (LOWPASSES == nullptr || !inPlace) ? length : 0);
  const double* lowpassIn = x;
  for (int j = 0; j < J; ++j) {
    stopIfRequested(stop);
    const std::size_t at = j * layout.scaleStep;
    double* lowpassOut = LOWPASSES != nullptr && inPlace ? LOWPASSES + at : pingPong(LOWPASS, scratch.get(), j, J - 1);
    double* detailOut = inPlace && DETAIL != nullptr ? DETAIL + at : detail.get();
    decompose1d(lowpassIn, lowpassOut, detailOut, j, N);
    if (!inPlace) {
      if (DETAIL != nullptr) storeRow(detailOut, DETAIL, j, layout, N);
      if (LOWPASSES != nullptr) storeRow(lowpassOut, LOWPASSES, j, layout, N);
    }
    lowpassIn = lowpassOut;
  }
  if (LOWPASSES != nullptr && inPlace) std::memcpy(LOWPASS, lowpassIn, length * sizeof(double));
}

void icascade2d(InverseStep2d step, double* ARRAY_OUT, const double* LOWPASS, const double* HOR_DETAIL,
                const double* VER_DETAIL, int J, int M, int N, const StopCheck& stop) {
  const StopScope asked(stop);  // between the ranges of each step too
  const std::size_t plane = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  std::unique_ptr<double[]> scratch = workingPlane(J > 1 ? plane : 0);
  const double* lowpassIn = LOWPASS;
  for (int j = J - 1; j >= 0; --j) {
    stopIfRequested(stop);
    double* out = pingPong(ARRAY_OUT, scratch.get(), J - 1 - j, J - 1);
    step(out, lowpassIn, HOR_DETAIL + j * plane, VER_DETAIL + j * plane, j, M, N);
    lowpassIn = out;
  }
}

void icascade1d(InverseStep1d step, double* ARRAY_OUT, const double* LOWPASS, const double* DETAIL, int J, int N,
                const StopCheck& stop) {
  const StopScope asked(stop);  // between the ranges of each step too
  const std::size_t length = static_cast<std::size_t>(N);
  std::unique_ptr<double[]> detail = workingPlane(length);
  std::unique_ptr<double[]> scratch = workingPlane(J > 1 ? length : 0);
  const double* lowpassIn = LOWPASS;
  for (int j = J - 1; j >= 0; --j) {
    stopIfRequested(stop);
    double* out = pingPong(ARRAY_OUT, scratch.get(), J - 1 - j, J - 1);
    loadRow(DETAIL, detail.get(), j, J, N);
    step(out, lowpassIn, detail.get(), j, N);
    lowpassIn = out;
  }
}
