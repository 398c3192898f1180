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
  std::size_t dimensionCount(int input) const override { return mxGetNumberOfDimensions(prhs_[input]); }
  std::size_t elementCount(int input) const override { return mxGetNumberOfElements(prhs_[input]); }
  std::size_t rows(int input) const override { return mxGetM(prhs_[input]); }
  std::size_t columns(int input) const override { return mxGetN(prhs_[input]); }
  std::size_t size(int input, std::size_t d) const override {
    const std::size_t count = static_cast<std::size_t>(mxGetNumberOfDimensions(prhs_[input]));
    return d < count ? static_cast<std::size_t>(mxGetDimensions(prhs_[input])[d]) : 1;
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
  double* createOutput(int output, std::size_t rows, std::size_t columns, std::size_t pages) override {
    plhs_[output] = mxCreateDoubleMatrix(rows, columns * pages, mxREAL);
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
