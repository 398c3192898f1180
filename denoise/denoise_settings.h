// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The settings by name that dydenoise1 and dydenoise2 pass their compiled
// routes (denoise_dydenoise1, denoise_dydenoise2) after checking them: a
// 1-by-1 struct of Scales, Window and SIGMA ([] to estimate it), for
// dydenoise2 also Model, and for both optionally Iterations (the steps of
// the 'lsq' method). A chain is reached only from its M-file, so a refusal here names
// the caller's mistake in the chain's words.

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/scale.h"
#include "host/host_call.h"

struct DenoiseSettings {
  int J = 1;
  int window = 1;
  double sigma = -1;  // < 0: estimate it
  bool gsm = false;   // the Gaussian scale mixture in place of the bivariate rule
  double iterations = 0;  // the steps of conjugate gradients after the exact inverse ('lsq')
};

// withModel: the struct may also hold Model, 0 (the bivariate rule, as when
// it is absent) or 1 (the Gaussian scale mixture). withIterations: it may
// also hold Iterations, a whole number >= 0 (0, as when it is absent: the
// exact inverse alone), which the Gaussian scale mixture refuses.
inline DenoiseSettings readDenoiseSettings(HostCall& call, int a, const char* identifier, const char* refusal,
                                           bool withModel = false, bool withIterations = false) {
  if (!call.isStruct(a) || call.elementCount(a) != 1) call.fail(identifier, refusal);
  bool hasModel = false, hasIterations = false;
  for (std::size_t f = 0; f < call.fieldCount(a); ++f) {
    const char* name = call.fieldName(a, f);
    const bool model = withModel && std::strcmp(name, "Model") == 0;
    hasModel = hasModel || model;
    const bool iterations = withIterations && std::strcmp(name, "Iterations") == 0;
    hasIterations = hasIterations || iterations;
    const bool known = std::strcmp(name, "Scales") == 0 || std::strcmp(name, "Window") == 0 ||
                       std::strcmp(name, "SIGMA") == 0 || model || iterations;
    if (!known) call.fail(identifier, refusal);
  }
  std::size_t n = 0;
  DenoiseSettings s;
  const double* scales = call.doubleField(a, "Scales", &n);
  if (!scales || n != 1 || !(scales[0] >= 1 && scales[0] <= kMaxScaleCount && scales[0] == std::floor(scales[0])))
    call.fail(identifier, refusal);
  s.J = static_cast<int>(scales[0]);
  const double* window = call.doubleField(a, "Window", &n);
  if (!window || n != 1 || !(window[0] >= 1 && window[0] <= 2147483647.0 && window[0] == std::floor(window[0])) ||
      std::fmod(window[0], 2.0) != 1.0)
    call.fail(identifier, refusal);
  s.window = static_cast<int>(window[0]);
  const double* sigma = call.doubleField(a, "SIGMA", &n);
  if (!sigma || n > 1 || (n == 1 && !(std::isfinite(sigma[0]) && sigma[0] >= 0))) call.fail(identifier, refusal);
  if (n == 1) s.sigma = sigma[0];
  if (hasModel) {
    const double* model = call.doubleField(a, "Model", &n);
    if (!model || n != 1 || !(model[0] == 0 || model[0] == 1)) call.fail(identifier, refusal);
    s.gsm = model[0] == 1;
  }
  if (hasIterations) {
    const double* steps = call.doubleField(a, "Iterations", &n);
    if (!steps || n != 1 || !(steps[0] >= 0 && std::isfinite(steps[0]) && steps[0] == std::floor(steps[0])) ||
        (s.gsm && steps[0] > 0))
      call.fail(identifier, refusal);
    s.iterations = steps[0];
  }
  return s;
}

// Whether every element of a full double input is finite.
inline bool allFiniteInput(HostCall& call, int a) {
  const double* v = call.realData(a);
  for (std::size_t i = 0; i < call.elementCount(a); ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}
