// SPDX-License-Identifier: BSD-3-Clause
// The numeric steps as a command-line program, so that the Octave suite can
// hold the plug-ins against them: reads column-major doubles from raw files
// (as Octave's fwrite writes them), runs either the literal reference of
// tests/oracle.h or the production step, and writes the results the same way.
//
//   dy_octave_reference OP MODE J M N INPUT... OUTPUT...
//
//   OP     inputs                          outputs                        MODE
//   fwd1   ARRAY_IN                        LOWPASS DETAIL                 oracle, step
//   fwd2   ARRAY_IN                        LOWPASS HOR_DETAIL VER_DETAIL  oracle, step
//   inv1   LOWPASS DETAIL                  ARRAY_OUT                      oracle, step
//   inv2   LOWPASS HOR_DETAIL VER_DETAIL   ARRAY_OUT                      oracle, step
//
// The 1D steps read N doubles of each input (M is ignored); the 2D steps
// M * N. Every output file holds as many doubles as the step writes. The
// steps are those of tests/step_reference.h.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/step_reference.h"

namespace {

struct Operation {
  const char* name;
  Step step;
};

constexpr Operation kOperations[] = {
    {"fwd1", Step::Decompose1d},
    {"fwd2", Step::Decompose2d},
    {"inv1", Step::Reconstruct1d},
    {"inv2", Step::Reconstruct2d},
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "dy_octave_reference: %s\n", message.c_str());
  std::exit(1);
}

std::vector<double> readDoubles(const char* path, std::size_t count) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) fail(std::string("cannot open ") + path);
  std::vector<double> data(count + 1);
  const std::size_t got = std::fread(data.data(), sizeof(double), count + 1, file);
  std::fclose(file);
  if (got != count) fail(std::string(path) + " does not hold exactly " + std::to_string(count) + " doubles");
  data.resize(count);
  return data;
}

void writeDoubles(const char* path, const std::vector<double>& data) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) fail(std::string("cannot create ") + path);
  const std::size_t put = std::fwrite(data.data(), sizeof(double), data.size(), file);
  if (std::fclose(file) != 0 || put != data.size()) fail(std::string("cannot write ") + path);
}

int parseInt(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < -2147483647L - 1 || value > 2147483647L)
    fail(std::string("not an int: ") + text);
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) fail("usage: OP MODE J M N INPUT... OUTPUT...");
  const Operation* op = nullptr;
  for (const Operation& candidate : kOperations)
    if (std::strcmp(argv[1], candidate.name) == 0) op = &candidate;
  if (!op) fail(std::string("unknown operation ") + argv[1]);
  const bool oracle = std::strcmp(argv[2], "oracle") == 0;
  if (!oracle && std::strcmp(argv[2], "step") != 0) fail(std::string("unknown mode ") + argv[2]);
  const int j = parseInt(argv[3]);
  const StepShape shape = shapeOf(op->step);
  const int M = shape.twoDimensional ? parseInt(argv[4]) : 1;
  const int N = parseInt(argv[5]);
  if (M < 0 || N < 0) fail("negative size");
  if (argc != 6 + shape.inputs + shape.outputs) fail(std::string("wrong count of files for ") + op->name);
  const std::size_t count = static_cast<std::size_t>(M) * N;

  Planes in;
  for (int k = 0; k < shape.inputs; ++k) in.push_back(readDoubles(argv[6 + k], count));
  const Planes out = oracle ? literalStep(op->step, kOracleForm, in, j, M, N) : productionStep(op->step, in, j, M, N);
  for (int k = 0; k < shape.outputs; ++k) writeDoubles(argv[6 + shape.inputs + k], out[k]);
  return 0;
}
