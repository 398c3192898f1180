// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The MEX adapter: a HostCall over the arguments of mexFunction. Every answer
// is the MEX operation's own, and failures go to mexErrMsgTxt and
// mexErrMsgIdAndTxt, which end the call (the host puts its own prefix, if
// any, before the message).

#include <cstdlib>

#include "host/host_call.h"
#include "host/mex_api.h"

class MexCall final : public HostCall {
 public:
  MexCall(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
      : nlhs_(nlhs), plhs_(plhs), nrhs_(nrhs), prhs_(prhs) {}

  int outputCount() const override { return nlhs_; }
  int inputCount() const override { return nrhs_; }
  bool isDouble(int input) const override { return mxIsDouble(prhs_[input]); }
  bool isNumeric(int input) const override { return mxIsNumeric(prhs_[input]); }
  bool isComplex(int input) const override { return mxIsComplex(prhs_[input]); }
  bool isSparse(int input) const override { return mxIsSparse(prhs_[input]); }
  Shape shape(int input) const override {
    const std::size_t rank = mxGetNumberOfDimensions(prhs_[input]);
    const mwSize* sizes = mxGetDimensions(prhs_[input]);
    Shape shape = Shape::none();
    for (std::size_t d = 0; d < rank; ++d) shape.append(static_cast<std::size_t>(sizes[d]));
    return shape;
  }
  double scalar(int input) override { return mxGetScalar(prhs_[input]); }
  const double* realData(int input) override { return mxGetPr(prhs_[input]); }
  bool isStruct(int input) const override { return mxIsStruct(prhs_[input]); }
  std::size_t fieldCount(int input) const override {
    return static_cast<std::size_t>(mxGetNumberOfFields(prhs_[input]));
  }
  const char* fieldName(int input, std::size_t field) override {
    return mxGetFieldNameByNumber(prhs_[input], static_cast<int>(field));
  }
  const double* doubleField(int input, const char* name, std::size_t* count) override {
    const mxArray* value = mxGetField(prhs_[input], 0, name);
    if (value == nullptr || !mxIsDouble(value) || mxIsComplex(value) || mxIsSparse(value)) return nullptr;
    *count = mxGetNumberOfElements(value);
    // A host may give an empty array no data (the test host gives null);
    // null here means no double field, so an empty one points at a value
    // that is never read.
    static const double kNoElements = 0.0;
    return *count == 0 ? &kNoElements : mxGetPr(value);
  }
  using HostCall::createOutput;
  // A matrix of the first size and the product of the others.
  double* createOutput(int output, const Shape& shape) override {
    plhs_[output] = mxCreateDoubleMatrix(shape.size(0), shape.product(1), mxREAL);
    return mxGetPr(plhs_[output]);
  }
  void nameMessages(const char*) override {}
  [[noreturn]] void fail(const char* message) override {
    mexErrMsgTxt(message);
    std::abort();  // not reached: the error routine does not return
  }
  [[noreturn]] void fail(const char* identifier, const char* message) override {
    mexErrMsgIdAndTxt(identifier, "%s", message);
    std::abort();
  }
  StopCheck stopCheck() override { return StopCheck{}; }
  [[noreturn]] void interrupted() override { fail("interrupted"); }

 private:
  int nlhs_;
  mxArray** plhs_;
  int nrhs_;
  const mxArray** prhs_;
};
