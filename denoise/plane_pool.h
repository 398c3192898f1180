// SPDX-License-Identifier: BSD-3-Clause
#ifndef DYWAVE_DENOISE_PLANE_POOL_H
#define DYWAVE_DENOISE_PLANE_POOL_H

// Scratch arrays of one size for the denoising routes: planes of an image or
// whole volumes, handed out and taken back, so that one let go is the next
// one handed out and a route holds no more of them than it uses at once.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

using Plane = std::unique_ptr<double[]>;

inline Plane newPlane(std::size_t elements) { return Plane(new double[elements > 0 ? elements : 1]); }

class PlanePool {
 public:
  explicit PlanePool(std::size_t elements) : elements_(elements) {}
  Plane take() {
    if (free_.empty()) return newPlane(elements_);
    Plane p = std::move(free_.back());
    free_.pop_back();
    return p;
  }
  void give(Plane& p) {
    if (p) free_.push_back(std::move(p));
  }

 private:
  std::size_t elements_;
  std::vector<Plane> free_;
};

#endif  // DYWAVE_DENOISE_PLANE_POOL_H
