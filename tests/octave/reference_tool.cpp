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
//   inv2   LOWPASS HOR_DETAIL VER_DETAIL   ARRAY_OUT                      oracle, step
//
// fwd1 reads N doubles (M is ignored); the 2D steps M * N of each input. Every output file holds as many doubles as the
// step writes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forward1d/decompose1d.h"
#include "forward2d/decompose2d.h"
#include "inverse2d/reconstruct2d.h"
#include "tests/oracle.h"

namespace {

struct Operation {
  const char* name;
  int inputs;
  int outputs;
  bool twoDimensional;
};

constexpr Operation kOperations[] = {
    {"fwd1", 1, 2, false},
    {"fwd2", 1, 3, true},
    {"inv2", 3, 1, true},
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

// A row table over a column-major M x N matrix, for the literal reference:
// element (r, c) is rows[r][c].
struct Rows {
  std::vector<std::vector<double>> storage;
  std::vector<double*> pointers;
  Rows(const std::vector<double>& columnMajor, int M, int N) : storage(M, std::vector<double>(N)), pointers(M) {
    for (int r = 0; r < M; ++r) {
      for (int c = 0; c < N; ++c) storage[r][c] = columnMajor[r + static_cast<std::size_t>(c) * M];
      pointers[r] = storage[r].data();
    }
  }
  double* const* table() { return pointers.data(); }
};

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
  const int M = op->twoDimensional ? parseInt(argv[4]) : 1;
  const int N = parseInt(argv[5]);
  if (M < 0 || N < 0) fail("negative size");
  if (argc != 6 + op->inputs + op->outputs) fail(std::string("wrong count of files for ") + op->name);
  const std::size_t count = static_cast<std::size_t>(M) * N;

  std::vector<std::vector<double>> in;
  for (int k = 0; k < op->inputs; ++k) in.push_back(readDoubles(argv[6 + k], count));
  std::vector<std::vector<double>> out(op->outputs, std::vector<double>(count));

  if (std::strcmp(op->name, "fwd1") == 0) {
    (oracle ? oracleDecompose1d : decompose1d)(in[0].data(), out[0].data(), out[1].data(), j, N);
  } else if (std::strcmp(op->name, "fwd2") == 0) {
    if (oracle) {
      Rows X(in[0], M, N);
      oracleDecompose2d(X.table(), out[0].data(), out[1].data(), out[2].data(), j, M, N);
    } else {
      decompose2d(in[0].data(), out[0].data(), out[1].data(), out[2].data(), j, M, N);
    }
  } else if (oracle) {
    Rows lowpass(in[0], M, N), horDetail(in[1], M, N), verDetail(in[2], M, N);
    oracleReconstruct2d(out[0].data(), lowpass.table(), horDetail.table(), verDetail.table(), j, M, N);
  } else {
    reconstruct2d(out[0].data(), in[0].data(), in[1].data(), in[2].data(), j, M, N);
  }

  for (int k = 0; k < op->outputs; ++k) writeDoubles(argv[6 + op->inputs + k], out[k]);
  return 0;
}
