// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// One call of a compiled function as its gateway sees it, whatever the host:
// the counts, what the gateway asks of each input, the outputs it creates and
// the two ways a call ends early. A gateway is written once against this and
// built with each adapter: MEX (host/mex_call.h), native Octave
// (host/octave_call.h) and plain arrays (host/array_call.h, which the list of
// every plug-in in one module, host/plugin_list.h, serves). The numeric steps
// never see it.

#include <cstddef>
#include <initializer_list>

#include "core/stop_check.h"

// The sizes of an array, first the rows, in the host's order (column-major:
// the first size varies fastest). An array of more than kMaxRank dimensions
// keeps its rank, its later sizes folded into the last one kept, so that the
// products (columns, elements) stay those of the array; no gateway reads such
// an array. Sizes past the rank count as 1.
struct Shape {
  static constexpr std::size_t kMaxRank = 8;
  std::size_t rank = 2;
  std::size_t sizes[kMaxRank] = {0, 0, 1, 1, 1, 1, 1, 1};

  // An empty 0 x 0 array.
  Shape() = default;
  Shape(std::initializer_list<std::size_t> list) : Shape(none()) {
    for (std::size_t size : list) append(size);
  }
  // No dimension yet, for append to add them.
  static Shape none() {
    Shape shape;
    shape.rank = 0;
    shape.sizes[0] = shape.sizes[1] = 1;
    return shape;
  }
  // Adds the next dimension (past kMaxRank, into the last one kept).
  void append(std::size_t size) {
    if (rank < kMaxRank)
      sizes[rank] = size;
    else
      sizes[kMaxRank - 1] *= size;
    ++rank;
  }
  std::size_t size(std::size_t dimension) const { return dimension < kMaxRank ? sizes[dimension] : 1; }
  // The product of the sizes from dimension `first` on.
  std::size_t product(std::size_t first = 0) const {
    std::size_t count = 1;
    for (std::size_t d = first; d < kMaxRank && d < rank; ++d) count *= sizes[d];
    return count;
  }
};

class HostCall {
 public:
  virtual ~HostCall() = default;

  virtual int outputCount() const = 0;
  virtual int inputCount() const = 0;

  // The questions the checks ask of an input, answered as the host's MEX
  // layer answers them for the same value.
  virtual bool isDouble(int input) const = 0;
  virtual bool isNumeric(int input) const = 0;
  virtual bool isComplex(int input) const = 0;
  virtual bool isSparse(int input) const = 0;
  // Its sizes, as many as it has dimensions (at least two, as every host
  // gives them).
  virtual Shape shape(int input) const = 0;
  std::size_t dimensionCount(int input) const { return shape(input).rank; }
  std::size_t elementCount(int input) const { return shape(input).product(); }
  std::size_t rows(int input) const { return shape(input).size(0); }
  // The product of every size after the first: the columns of a matrix, the
  // columns of every page side by side for more dimensions.
  std::size_t columns(int input) const { return shape(input).product(1); }
  // The size along dimension d (0 the rows), 1 beyond the input's dimensions.
  std::size_t size(int input, std::size_t d) const { return shape(input).size(d); }
  // The first element as a double; for a complex value, its real part.
  virtual double scalar(int input) = 0;
  // The real parts of a full double input, column-major, valid until the
  // call ends; only read.
  virtual const double* realData(int input) = 0;

  // A struct input, as settings by name come: whether the input is one, the
  // names of its fields (each valid until the next fieldName), and the value
  // of the field `name` of its first element when that is a full real double
  // array: its data (only read, valid until the call ends) and its element
  // count. Null for a field the struct lacks, and for any other value.
  virtual bool isStruct(int input) const = 0;
  virtual std::size_t fieldCount(int input) const = 0;
  virtual const char* fieldName(int input, std::size_t field) = 0;
  virtual const double* doubleField(int input, const char* name, std::size_t* count) = 0;

  // A real double output of the given shape (any rank), placed in its slot,
  // its elements unset: the caller writes every one in column-major order.
  // Returns its data. The MEX operations this project binds create matrices
  // only: there every size after the first stands side by side as columns,
  // rows x (the product of the others), the same elements in the same order,
  // and the caller reshapes them.
  virtual double* createOutput(int output, const Shape& shape) = 0;
  // A matrix, or pages of matrices (rows x columns x pages; pages 1 gives a
  // matrix of two dimensions).
  double* createOutput(int output, std::size_t rows, std::size_t columns, std::size_t pages = 1) {
    return createOutput(output, pages == 1 ? Shape{rows, columns} : Shape{rows, columns, pages});
  }
  // A logical output (one byte per element, each set to 0 or 1 by the
  // caller) where the host makes them, as createOutput places a double one;
  // nullptr where the host makes doubles only, and the caller then gives 0
  // and 1 through createOutput.
  virtual bool* createLogicalOutput(int /*output*/, const Shape& /*shape*/) { return nullptr; }

  // The name the host puts before every message of this call, where it puts
  // one of the gateway's choosing (a native entry point): a compiled chain
  // repeats the messages of the plug-in it chains. A MEX host names the MEX
  // file, whatever is asked.
  virtual void nameMessages(const char* name) = 0;
  // Ends the call with the host's error, naming the compiled function as the
  // host's MEX layer would; never returns. Called with no scratch held.
  [[noreturn]] virtual void fail(const char* message) = 0;
  [[noreturn]] virtual void fail(const char* identifier, const char* message) = 0;

  // What a numeric step polls between its rows or scales to learn that the
  // user asked to stop; a host without that answers never.
  virtual StopCheck stopCheck() = 0;
  // Ends the call with the host's own interrupt, after the step that saw the
  // request has released its scratch; never returns.
  [[noreturn]] virtual void interrupted() = 0;
};
