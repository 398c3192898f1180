// SPDX-License-Identifier: BSD-3-Clause
// A plug-in that misbehaves on request, to show that the test host sees what
// it must: input 0 picks the behaviour, input 1 (when given) a size.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "host/mex_api.h"

namespace {
enum Behaviour {
  kReturnScalar = 1,   // slot 0 := 1x1 holding 42
  kErrorAfterOutput,   // slot 0 set, then mexErrMsgIdAndTxt("probe:failed", "failed after %d outputs", 1)
  kLeakBlock,          // takes input 1 bytes with new and keeps them, then as kReturnScalar
  kMallocAndFree,      // malloc then free of input 1 bytes, then as kReturnScalar
  kThrow,              // a C++ exception leaves mexFunction
  kWriteInput,         // writes into the data of input 1
  kErrorHoldingBlock,  // calls the error routine while a block of input 1 bytes is held
  kLeaveOutputUnset,   // returns with no output
  kThreeBlocks,        // three blocks with new; on std::bad_alloc, releases them and reports probe:outOfMemory
  kReadFields,         // slot 0 := [field count of input 1, its field b(2), field "none" null, field 2 named b]
};

// Kept reachable, so that a leak sanitizer does not count the block that
// kLeakBlock keeps on purpose.
void* keptBlock = nullptr;

// Blocks the probe takes and releases are published here, so that the
// compiler cannot drop a new-expression whose block is never used.
void* volatile lastBlock = nullptr;

void returnScalar(mxArray* plhs[]) {
  plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxGetPr(plhs[0])[0] = 42.0;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[]) {
  const int behaviour = static_cast<int>(mxGetScalar(prhs[0]));
  const std::size_t size = nrhs > 1 ? static_cast<std::size_t>(mxGetScalar(prhs[1])) : 0;
  switch (behaviour) {
    case kReturnScalar:
      returnScalar(plhs);
      return;
    case kErrorAfterOutput:
      returnScalar(plhs);
      mexErrMsgIdAndTxt("probe:failed", "failed after %d outputs", 1);
      return;
    case kLeakBlock:
      ::operator delete(keptBlock);
      keptBlock = ::operator new(size);
      returnScalar(plhs);
      return;
    case kMallocAndFree: {
      void* volatile block = std::malloc(size);
      std::free(block);
      returnScalar(plhs);
      return;
    }
    case kThrow:
      throw std::runtime_error("probe exception");
    case kWriteInput:
      mxGetPr(prhs[1])[0] += 1.0;
      returnScalar(plhs);
      return;
    case kErrorHoldingBlock: {
      std::unique_ptr<char[]> held(new char[size]);
      lastBlock = held.get();
      mexErrMsgTxt("held a block");
      return;
    }
    case kLeaveOutputUnset:
      return;
    case kThreeBlocks: {
      bool outOfMemory = false;
      try {
        std::unique_ptr<double[]> a(new double[1]);
        lastBlock = a.get();
        std::unique_ptr<double[]> b(new double[2]);
        lastBlock = b.get();
        std::unique_ptr<double[]> c(new double[3]);
        lastBlock = c.get();
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      }
      if (outOfMemory) mexErrMsgIdAndTxt("probe:outOfMemory", "probe could not obtain memory.");
      returnScalar(plhs);
      return;
    }
    case kReadFields: {
      const mxArray* fields = prhs[1];
      const mxArray* b = mxGetField(fields, 0, "b");
      const char* second = mxGetFieldNameByNumber(fields, 1);
      plhs[0] = mxCreateDoubleMatrix(1, 4, mxREAL);
      double* out = mxGetPr(plhs[0]);
      out[0] = mxIsStruct(fields) ? mxGetNumberOfFields(fields) : -1.0;
      out[1] = b != nullptr && mxGetNumberOfElements(b) > 1 ? mxGetPr(b)[1] : -1.0;
      out[2] = mxGetField(fields, 0, "none") == nullptr;
      out[3] = second != nullptr && std::strcmp(second, "b") == 0;
      return;
    }
  }
  mexErrMsgTxt("unknown behaviour");
}
