// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The native Octave adapter: a HostCall over the arguments of a DEFUN_DLD
// function. It answers every question about an input as Octave's MEX layer
// answers it for the same value, and fails with the text Octave's MEX layer
// would show ("NAME: message", the same identifier), so that a gateway gives
// the same messages, refusals and bits through either entry point. Outputs
// are held as arrays until results() hands them to Octave: an octave_value
// made of a 1 x 1 array becomes a scalar at once, which would leave the
// gateway writing into released memory.

#include <octave/oct.h>

#include <array>
#include <vector>

#include "host/host_call.h"

// A new array of doubles for an output, its elements unset (Octave's own
// constructor sets them to zero first), a large one advised for huge pages
// (core/huge_pages.h): the page faults of writing fresh outputs are otherwise
// the largest part of a whole call.
NDArray newOutputArray(const dim_vector& dims);

class OctaveCall final : public HostCall {
 public:
  // name is the one Octave's MEX layer would put before every message.
  OctaveCall(const char* name, const octave_value_list& args, int nargout);

  int outputCount() const override { return outputCount_; }
  int inputCount() const override { return args_.length(); }
  bool isDouble(int input) const override;
  bool isNumeric(int input) const override { return args_(input).isnumeric(); }
  bool isComplex(int input) const override { return args_(input).iscomplex(); }
  bool isSparse(int input) const override { return args_(input).issparse(); }
  Shape shape(int input) const override;
  double scalar(int input) override;
  const double* realData(int input) override;
  bool isStruct(int input) const override { return args_(input).isstruct(); }
  std::size_t fieldCount(int input) const override { return args_(input).map_value().nfields(); }
  const char* fieldName(int input, std::size_t field) override;
  const double* doubleField(int input, const char* name, std::size_t* count) override;
  using HostCall::createOutput;
  double* createOutput(int output, const Shape& shape) override;
  bool* createLogicalOutput(int output, const Shape& shape) override;
  void nameMessages(const char* name) override { name_ = name; }
  [[noreturn]] void fail(const char* message) override;
  [[noreturn]] void fail(const char* identifier, const char* message) override;
  StopCheck stopCheck() override;
  [[noreturn]] void interrupted() override;

  // The outputs, in their slots, for the DEFUN_DLD function to return.
  octave_value_list results() const;

 private:
  static constexpr int kMaxArrays = 8;
  static bool interruptPending(void* context);

  const char* name_;
  const octave_value_list& args_;
  int outputCount_;
  int outputsMade_ = 0;
  bool interruptSeen_ = false;
  std::array<NDArray, kMaxArrays> inputData_;
  std::array<NDArray, kMaxArrays> outputs_;
  // The logical outputs, in the slots that logical_ marks.
  std::array<boolNDArray, kMaxArrays> logicalOutputs_;
  std::array<bool, kMaxArrays> logical_{};
  // The field names of the struct input asked last, and the fields read.
  string_vector fieldNames_;
  std::vector<NDArray> fieldData_;
};
