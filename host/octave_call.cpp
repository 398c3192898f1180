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

Shape OctaveCall::shape(int input) const {
  const dim_vector dims = args_(input).dims();
  Shape shape = Shape::none();
  for (int d = 0; d < dims.ndims(); ++d) shape.append(static_cast<std::size_t>(dims(d)));
  return shape;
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

namespace {
// Of the shape's rank (two at least), trailing sizes of 1 past the second
// dropped, as Octave keeps every array.
dim_vector dimsOf(const Shape& shape) {
  dim_vector dims;
  dims.resize(shape.rank < 2 ? 2 : static_cast<int>(shape.rank));
  for (int d = 0; d < dims.ndims(); ++d) dims(d) = static_cast<octave_idx_type>(shape.size(d));
  dims.chop_trailing_singletons();
  return dims;
}
}  // namespace

double* OctaveCall::createOutput(int output, const Shape& shape) {
  if (output >= kMaxArrays || shape.rank > Shape::kMaxRank) throw std::bad_alloc();
  outputs_[output] = newOutputArray(dimsOf(shape));
  logical_[output] = false;
  if (output >= outputsMade_) outputsMade_ = output + 1;
  return outputs_[output].fortran_vec();
}

// Its elements unset, as Octave's own logical arrays start.
bool* OctaveCall::createLogicalOutput(int output, const Shape& shape) {
  if (output >= kMaxArrays || shape.rank > Shape::kMaxRank) throw std::bad_alloc();
  logicalOutputs_[output] = boolNDArray(dimsOf(shape));
  logical_[output] = true;
  if (output >= outputsMade_) outputsMade_ = output + 1;
  bool* data = logicalOutputs_[output].fortran_vec();
  adviseHugePages(data, static_cast<std::size_t>(logicalOutputs_[output].numel()));
  return data;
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
  for (int slot = 0; slot < outputsMade_; ++slot)
    list(slot) = logical_[slot] ? octave_value(logicalOutputs_[slot]) : octave_value(outputs_[slot]);
  return list;
}
