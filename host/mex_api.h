// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// The host operations the plug-ins use. A host's own build tool (Octave's
// mkoctfile --mex, MATLAB's mex) compiles against that host's header, which
// it signals by MATLAB_MEX_FILE or DY_HOST_MEX_H; everything else (the test
// host, the CMake build) uses the declarations below, which follow the
// documented calling interface: opaque array handles, counts of rows and
// columns, real data as column-major doubles, and an error routine that never
// returns to its caller.
#if defined(MATLAB_MEX_FILE) || defined(DY_HOST_MEX_H)
#include "mex.h"
#else

#include <cstddef>

extern "C" {

typedef struct mxArray_tag mxArray;
typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

// Entry point the host calls once per call of the plug-in.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
double* mxGetPr(const mxArray* array);
double mxGetScalar(const mxArray* array);
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity);

bool mxIsDouble(const mxArray* array);
bool mxIsNumeric(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
mwSize mxGetNumberOfDimensions(const mxArray* array);
const mwSize* mxGetDimensions(const mxArray* array);
std::size_t mxGetNumberOfElements(const mxArray* array);
bool mxIsStruct(const mxArray* array);
int mxGetNumberOfFields(const mxArray* array);
const char* mxGetFieldNameByNumber(const mxArray* array, int field);
// The field of element `index`; null when the struct has no such field.
mxArray* mxGetField(const mxArray* array, mwIndex index, const char* name);

// Both end the call with the message and do not return.
void mexErrMsgTxt(const char* message);
void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...);

}  // extern "C"

#endif

// Visibility of the entry point, `extern "C" DY_EXPORT void mexFunction(...)`;
// the version script (host/exports.map) or the linker's exported-symbol list
// hides everything else.
#if defined(_WIN32)
#define DY_EXPORT __declspec(dllexport)
#else
#define DY_EXPORT __attribute__((visibility("default")))
#endif
