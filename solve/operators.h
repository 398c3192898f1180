// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The linear maps that the toolbox's least squares rebuilds solve over (see
// solve/cgls.h): the forward cascade of dycascade1/2 and the measurements
// that the modulus maxima of dymaxima1/2 record of it, with their
// transposes. Planes are column-major M x N arrays (element (r, c) at
// r + c * M).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/stop_check.h"
#include "solve/cgls.h"

// The transpose of one dilated filtering with mirrored borders along an
// axis of n samples (atrousConvolve with a five-slot frame at scale j): for
// each output sample, the inputs that reach it and their taps, in the order
// of the inputs and then of the taps.
class AxisTranspose {
 public:
  AxisTranspose(const double* taps5, int j, int n);
  // x[m * stride] (+)= the sum over the inputs k that reach m of tap *
  // y[k * stride], for the n samples of one line.
  void line(const double* y, double* x, std::size_t stride, bool accumulate) const;
  // The same for every column of an rows x n matrix along its second index
  // (x(:, m) from the columns y(:, k)), split over the columns m.
  void alongRows(const double* y, double* x, std::size_t rows, bool accumulate) const;
  // Along the first index of a n x columns matrix, split over the columns.
  void alongColumns(const double* y, double* x, std::size_t columns, bool accumulate) const;

 private:
  // The sum of output m over its inputs, in the lists' order.
  double gathered(const double* y, std::size_t stride, std::size_t m) const;
  int n_;
  // Outputs interior_[0] ... interior_[1] - 1 are reached by no mirrored
  // input: there output m is the sum over the taps, in order, of tap *
  // y[m + offset], the lists' order too.
  std::int64_t interior_[2] = {0, 0};
  std::vector<double> taps_;
  std::vector<std::int64_t> offsets_;
  std::vector<std::size_t> first_;  // n + 1 offsets into the two lists
  std::vector<int> input_;
  std::vector<double> tap_;
};

// The forward cascade of a signal of N samples at the scales 0 ... J-1:
// measurements the LOWPASS of scale J-1 (N), then the J x N DETAIL matrix
// (row j that of scale j), column-major.
class Cascade1Operator : public LinearOperator {
 public:
  Cascade1Operator(int N, int J, const StopCheck& stop);
  std::size_t unknowns() const override { return static_cast<std::size_t>(N_); }
  std::size_t measurements() const override { return static_cast<std::size_t>(N_) * (J_ + 1); }
  void forward(const double* x, double* c) const override;
  void adjoint(const double* c, double* x) const override;
  // The transpose from a LOWPASS and a DETAIL matrix with layout {1, J}.
  void adjointOf(const double* lowpass, const double* detail, double* x) const;

 private:
  int N_, J_;
  StopCheck stop_;
  std::vector<AxisTranspose> h_, g_;
  mutable std::vector<double> next_, row_;  // scratch of adjointOf, held from call to call
};

// The forward cascade of an M x N image at the scales 0 ... J-1:
// measurements the LOWPASS of scale J-1, then the J HOR_DETAIL planes, then
// the J VER_DETAIL planes.
class Cascade2Operator : public LinearOperator {
 public:
  Cascade2Operator(int M, int N, int J, const StopCheck& stop);
  std::size_t unknowns() const override { return plane(); }
  std::size_t measurements() const override { return plane() * (2 * J_ + 1); }
  void forward(const double* x, double* c) const override;
  void adjoint(const double* c, double* x) const override;
  // The transpose from a LOWPASS and stacks of J HOR_DETAIL and VER_DETAIL
  // planes.
  void adjointOf(const double* lowpass, const double* hor, const double* ver, double* x) const;

 private:
  std::size_t plane() const { return static_cast<std::size_t>(M_) * N_; }
  int M_, N_, J_;
  StopCheck stop_;
  std::vector<AxisTranspose> hRows_, gRows_, hColumns_, gColumns_;
  mutable std::vector<double> down_;  // scratch of adjointOf, held from call to call
};

// What the maxima of a signal record: for scale j the DETAIL of scale j at
// the samples index[j] (0-based, counts[j] of them, in order), the scales
// one after another, then the LOWPASS of scale J-1 (N).
class Maxima1Operator : public LinearOperator {
 public:
  Maxima1Operator(int N, int J, std::vector<std::vector<std::size_t>> index, const StopCheck& stop);
  std::size_t unknowns() const override { return static_cast<std::size_t>(N_); }
  std::size_t measurements() const override { return measured_ + static_cast<std::size_t>(N_); }
  void forward(const double* x, double* c) const override;
  void adjoint(const double* c, double* x) const override;

 private:
  int N_, J_;
  std::vector<std::vector<std::size_t>> index_;
  std::size_t measured_;
  Cascade1Operator cascade_;
  mutable std::vector<double> all_, detail_;  // scratch, held from call to call
};

// What the maxima of an image record: for scale j the detail planes moved
// onto the pixels (edges/edges2d.h alignDetails: GX from HOR_DETAIL, GY from
// VER_DETAIL), GX at the pixels index[j] (0-based linear, in order) and then
// GY at them, the scales one after another, then the LOWPASS of scale J-1.
class Maxima2Operator : public LinearOperator {
 public:
  Maxima2Operator(int M, int N, int J, std::vector<std::vector<std::size_t>> index, const StopCheck& stop);
  std::size_t unknowns() const override { return plane(); }
  std::size_t measurements() const override { return measured_ + plane(); }
  void forward(const double* x, double* c) const override;
  void adjoint(const double* c, double* x) const override;

 private:
  std::size_t plane() const { return static_cast<std::size_t>(M_) * N_; }
  int M_, N_, J_;
  std::vector<std::vector<std::size_t>> index_;
  std::size_t measured_;
  Cascade2Operator cascade_;
  mutable std::vector<double> all_, hor_, ver_;  // scratch, held from call to call
};

// Where dyfrommaxima1/2 start (dy_maxima_start), from the LOWPASS of scale
// J-1 of the maxima (M x N, M = 1 for a signal) and, for kMaxima, the
// measurements as Maxima1Operator/Maxima2Operator order them.
enum class MaximaStart { kShift = 0, kInverse = 1, kMaxima = 2 };
void maximaStart(MaximaStart how, const double* lowpass, int M, int N, int J,
                 const std::vector<std::vector<std::size_t>>& index, const double* measured, double* x,
                 const StopCheck& stop);

// The whole rebuild of dyfrommaxima1/2 from the measurements c (as W orders
// them: the maxima's values of each scale, counts[j] of them, then the
// LOWPASS of M x N): c taken into units where its largest magnitude is in
// (1/2, 1] (c is overwritten), the start, the conjugate gradients, and x
// given back in c's units.
CglsInfo rebuildFromMaxima(const LinearOperator& W, std::vector<double>& c, const std::vector<std::size_t>& counts,
                           const std::vector<std::vector<std::size_t>>& index, MaximaStart how, int M, int N,
                           double tolerance, double iterations, bool wantInfo, double* x, const StopCheck& stop);
