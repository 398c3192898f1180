// SPDX-License-Identifier: BSD-3-Clause
#include "host/array_call.h"

#include <new>

#include "core/huge_pages.h"

bool ArrayCall::isNumeric(int input) const {
  const ArrayClass c = inputs_[input].arrayClass;
  return c == ArrayClass::Double || c == ArrayClass::Single || c == ArrayClass::Integer;
}

// As mxGetScalar: the first value, 0 for an array without any.
double ArrayCall::scalar(int input) {
  const ArrayInput& a = inputs_[input];
  return a.data != nullptr && a.shape.product() != 0 ? a.data[0] : 0.0;
}

const double* ArrayCall::realData(int input) {
  // An empty array may come without data; it is never read.
  static const double kNoElements = 0.0;
  const ArrayInput& a = inputs_[input];
  return a.data != nullptr ? a.data : &kNoElements;
}

// As the other adapters see a field: double, neither complex nor sparse.
const double* ArrayCall::doubleField(int input, const char* name, std::size_t* count) {
  const ArrayInput& a = inputs_[input];
  for (std::size_t k = 0; k < a.fieldNames.size() && k < a.fieldValues.size(); ++k) {
    if (a.fieldNames[k] != name) continue;
    const ArrayInput& value = a.fieldValues[k];
    if (value.arrayClass != ArrayClass::Double || value.complex || value.sparse) return nullptr;
    *count = value.shape.product();
    static const double kNoElements = 0.0;
    return *count == 0 || value.data == nullptr ? &kNoElements : value.data;
  }
  return nullptr;
}

double* ArrayCall::createOutput(int output, const Shape& shape) {
  // Slot 0 is there for a call of no outputs too, as a MEX host gives it.
  if (output < 0 || output >= (outputCount_ > 0 ? outputCount_ : 1)) throw std::bad_alloc();
  if (static_cast<std::size_t>(output) >= outputs_.size()) outputs_.resize(output + 1);
  ArrayOutput& out = outputs_[output];
  out.shape = shape;
  if (out.shape.rank < 2) out.shape.rank = 2;
  // Unset: the gateway writes every element. A large one advised for huge
  // pages, as the native Octave adapter advises its outputs.
  const std::size_t count = shape.product() == 0 ? 1 : shape.product();
  out.data.reset(new double[count]);
  adviseHugePages(out.data.get(), count * sizeof(double));
  return out.data.get();
}

std::vector<ArrayOutput> callEntry(const PluginEntry& entry, int outputCount, const std::vector<ArrayInput>& inputs,
                                   StopCheck stop) {
  ArrayCall call(entry.messageName, outputCount, inputs, stop);
  entry.gateway(call);
  return call.takeOutputs();
}
