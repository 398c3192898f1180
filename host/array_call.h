// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The plain-array adapter: a HostCall over arrays that a C++ caller (a test,
// the Python module) holds, for a module that serves every compiled function
// through the list (host/plugin_list.h). Inputs are described, not copied;
// outputs are arrays of doubles that the call hands back; a refusal is the
// exception CallRefused and the host's interrupt CallInterrupted, caught by
// the caller at the boundary of its module. Every answer about an input is the
// one Octave's MEX layer gives for a value of the same class and shape, and
// a refusal's text is the one Octave shows ("NAME: message").

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/host_call.h"
#include "host/plugin_list.h"

// The class of an input as the checks tell classes apart.
enum class ArrayClass { Double, Single, Integer, Logical, Char, Struct, Other };

struct ArrayInput {
  ArrayClass arrayClass = ArrayClass::Double;
  bool complex = false;
  bool sparse = false;
  Shape shape;
  // Its values as doubles in column-major order, shape.product() of them,
  // the real parts of a complex value: for a double input its own data, for
  // another numeric class the values converted by the caller; null for a
  // struct and the classes without values. Only read, never kept.
  const double* data = nullptr;
  // A struct's fields: the names, and the values of its first element.
  std::vector<std::string> fieldNames;
  std::vector<ArrayInput> fieldValues;
};

// An output the function made: its shape and its values (column-major).
struct ArrayOutput {
  Shape shape;
  std::unique_ptr<double[]> data;
};

// A refusal: its identifier (empty where the function gives none), its text
// and the text as Octave shows it, "NAME: text" (what()).
class CallRefused : public std::exception {
 public:
  CallRefused(const char* name, const char* identifier, const char* text)
      : identifier_(identifier), text_(text), shown_(std::string(name) + ": " + text) {}
  const char* what() const noexcept override { return shown_.c_str(); }
  const std::string& identifier() const { return identifier_; }
  const std::string& text() const { return text_; }

 private:
  std::string identifier_, text_, shown_;
};

// The call stopped because its stop check asked it to.
class CallInterrupted : public std::exception {
 public:
  const char* what() const noexcept override { return "interrupted"; }
};

class ArrayCall final : public HostCall {
 public:
  ArrayCall(const char* messageName, int outputCount, const std::vector<ArrayInput>& inputs, StopCheck stop = {})
      : name_(messageName), outputCount_(outputCount), inputs_(inputs), stop_(stop) {}

  int outputCount() const override { return outputCount_; }
  int inputCount() const override { return static_cast<int>(inputs_.size()); }
  bool isDouble(int input) const override { return inputs_[input].arrayClass == ArrayClass::Double; }
  bool isNumeric(int input) const override;
  bool isComplex(int input) const override { return inputs_[input].complex; }
  bool isSparse(int input) const override { return inputs_[input].sparse; }
  Shape shape(int input) const override { return inputs_[input].shape; }
  double scalar(int input) override;
  const double* realData(int input) override;
  bool isStruct(int input) const override { return inputs_[input].arrayClass == ArrayClass::Struct; }
  std::size_t fieldCount(int input) const override { return inputs_[input].fieldNames.size(); }
  const char* fieldName(int input, std::size_t field) override { return inputs_[input].fieldNames[field].c_str(); }
  const double* doubleField(int input, const char* name, std::size_t* count) override;
  using HostCall::createOutput;
  double* createOutput(int output, const Shape& shape) override;
  void nameMessages(const char* name) override { name_ = name; }
  [[noreturn]] void fail(const char* message) override { throw CallRefused(name_, "", message); }
  [[noreturn]] void fail(const char* identifier, const char* message) override {
    throw CallRefused(name_, identifier, message);
  }
  StopCheck stopCheck() override { return stop_; }
  [[noreturn]] void interrupted() override { throw CallInterrupted(); }

  // The outputs made, slots 0 ... the last one made (a slot between them
  // that was not made has no data).
  std::vector<ArrayOutput> takeOutputs() { return std::move(outputs_); }

 private:
  const char* name_;
  int outputCount_;
  const std::vector<ArrayInput>& inputs_;
  StopCheck stop_;
  std::vector<ArrayOutput> outputs_;
};

// Calls the function of `entry` with the inputs and outputCount outputs:
// returns the outputs it made, or throws CallRefused, CallInterrupted or
// std::bad_alloc (an output that could not be had), having released what the
// call took.
std::vector<ArrayOutput> callEntry(const PluginEntry& entry, int outputCount, const std::vector<ArrayInput>& inputs,
                                   StopCheck stop = {});
