// SPDX-License-Identifier: BSD-3-Clause
#include "host/octave_call.h"

#include <octave/quit.h>

#include <memory>
#include <new>

#include "core/huge_pages.h"

NDArray newOutputArray(const dim_vector& dims) {
  const octave_idx_type count = dims.safe_numel();
  // Taken as Octave's arrays take their memory, but left untouched: every
  // output element is written by the gateway, so Octave's own zero fill would
  // be a second pass over fresh pages.
  std::allocator<double> allocator;
  double* data = allocator.allocate(count);
  adviseHugePages(data, static_cast<std::size_t>(count) * sizeof(double));
  try {
    // The array owns data from here on, and releases it as it releases its own.
    return NDArray(Array<double>(data, dims));
  } catch (...) {
    allocator.deallocate(data, count);
    throw;
  }
}

OctaveCall::OctaveCall(const char* name, const octave_value_list& args, int nargout)
    : name_(name), args_(args), outputCount_(nargout) {}

// Octave's MEX layer takes the class from the class name, so a range, a
// diagonal or a permutation matrix of doubles counts as double as well.
bool OctaveCall::isDouble(int input) const { return args_(input).class_name() == "double"; }

std::size_t OctaveCall::rows(int input) const { return args_(input).dims()(0); }

std::size_t OctaveCall::columns(int input) const {
  const dim_vector dims = args_(input).dims();
  std::size_t count = 1;
  for (int d = 1; d < dims.ndims(); ++d) count *= dims(d);
  return count;
}

std::size_t OctaveCall::size(int input, std::size_t d) const {
  const dim_vector dims = args_(input).dims();
  return d < static_cast<std::size_t>(dims.ndims()) ? dims(static_cast<int>(d)) : 1;
}

double OctaveCall::scalar(int input) { return args_(input).double_value(true); }

const double* OctaveCall::realData(int input) {
  if (input >= kMaxArrays) throw std::bad_alloc();
  // The real part of a complex value, taken without Octave's warning, as the
  // MEX layer takes it.
  inputData_[input] = args_(input).array_value(true);
  return inputData_[input].data();
}

const char* OctaveCall::fieldName(int input, std::size_t field) {
  fieldNames_ = args_(input).map_value().fieldnames();
  return fieldNames_(static_cast<octave_idx_type>(field)).c_str();
}

// As Octave's MEX layer sees a field: double by its class name, neither
// complex nor sparse.
const double* OctaveCall::doubleField(int input, const char* name, std::size_t* count) {
  const octave_map map = args_(input).map_value();
  if (!map.isfield(name) || map.numel() == 0) return nullptr;
  const octave_value value = map.contents(name)(0);
  if (value.class_name() != "double" || value.iscomplex() || value.issparse()) return nullptr;
  fieldData_.push_back(value.array_value());
  *count = static_cast<std::size_t>(fieldData_.back().numel());
  return fieldData_.back().data();
}

double* OctaveCall::createOutput(int output, std::size_t rows, std::size_t columns, std::size_t pages) {
  if (output >= kMaxArrays) throw std::bad_alloc();
  const octave_idx_type m = rows, n = columns, p = pages;
  outputs_[output] = newOutputArray(pages == 1 ? dim_vector(m, n) : dim_vector(m, n, p));
  if (output >= outputsMade_) outputsMade_ = output + 1;
  return outputs_[output].fortran_vec();
}

void OctaveCall::fail(const char* message) { error("%s: %s", name_, message); }

void OctaveCall::fail(const char* identifier, const char* message) {
  error_with_id(identifier, "%s: %s", name_, message);
}

// Octave's own check: it runs the handlers of whatever signal came, and for
// an interrupt throws, which is caught here so that it never unwinds through
// a numeric step; the step stops on its own and the call ends in interrupted().
bool OctaveCall::interruptPending(void* context) {
  OctaveCall* call = static_cast<OctaveCall*>(context);
  try {
    octave_quit();
  } catch (const octave::interrupt_exception&) {
    call->interruptSeen_ = true;
  }
  return call->interruptSeen_;
}

StopCheck OctaveCall::stopCheck() { return StopCheck{&OctaveCall::interruptPending, this}; }

void OctaveCall::interrupted() { throw octave::interrupt_exception(); }

octave_value_list OctaveCall::results() const {
  octave_value_list list(outputsMade_);
  for (int slot = 0; slot < outputsMade_; ++slot) list(slot) = outputs_[slot];
  return list;
}
