// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// One call of a compiled function as its gateway sees it, whatever the host:
// the counts, what the gateway asks of each input, the outputs it creates and
// the two ways a call ends early. A gateway is written once against this and
// built twice, with the MEX adapter (host/mex_call.h) and with the native
// Octave adapter (host/octave_call.h). The numeric steps never see it.

#include <cstddef>

#include "core/stop_check.h"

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
  virtual std::size_t dimensionCount(int input) const = 0;
  virtual std::size_t elementCount(int input) const = 0;
  virtual std::size_t rows(int input) const = 0;
  // The product of every size after the first, as MEX counts columns.
  virtual std::size_t columns(int input) const = 0;
  // The size along dimension d (0 the rows), 1 beyond the input's dimensions.
  virtual std::size_t size(int input, std::size_t d) const = 0;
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

  // A real double output of rows x columns x pages, placed in its slot, its
  // elements unset: the caller writes every one. Returns its data. The MEX
  // operations this project binds create matrices only: there the pages
  // stand side by side as columns, rows x (columns * pages), the same
  // elements in the same order, and the caller reshapes them.
  virtual double* createOutput(int output, std::size_t rows, std::size_t columns, std::size_t pages = 1) = 0;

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
