// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// A MEX host of our own, for tests and fuzzing. It implements the host
// operations of host/mex_api.h over a small array type, loads a plug-in with
// dlopen the way a real host does (the plug-in's undefined host operations
// bind by name to the ones this library exports from the executable) and
// calls its mexFunction once per callPlugin.
//
// The error routines (mexErrMsgTxt, mexErrMsgIdAndTxt) never return to the
// plug-in: they record identifier and message and unwind to callPlugin, which
// then frees every array the plug-in created, outputs in their slots
// included, as a real host does.
//
// The heap is watched while the plug-in runs: every operator new / delete
// (all forms) and, outside sanitizer builds, every call of the malloc family
// that the plug-in makes, directly or through the C++ runtime, is counted,
// and the k-th of them can be made to fail. Allocations made by the host
// operations themselves are not counted.
//
// The host is single-threaded: one call at a time, on the calling thread.
//
// Link an executable against the CMake target dy_test_host; the target
// exports the host's symbols from that executable.

#include <cstddef>
#include <string>
#include <vector>

namespace testhost {

enum class ArrayClass { Double, Single, Int32, Logical, Char, Cell, Struct };

// A host array as a test writes and reads it. For the numeric classes,
// logical and char, `real` (and `imag` when `complex`) hold one value per
// element in column-major order; the host stores them in the element type of
// the class (float, int32, one byte, UTF-16 unit), so a plug-in that reads a
// single matrix as doubles reads outside its data. A sparse array (double or
// logical) is given in full here; the host keeps only its non-zeros, as a
// real host does. Cell arrays carry no values here (their cells are empty);
// a struct array has the fields named in fieldNames, those of its first
// element holding fieldValues (of any other element, empty).
struct Array {
  ArrayClass arrayClass = ArrayClass::Double;
  bool complex = false;
  bool sparse = false;
  std::vector<std::size_t> dims{0, 0};  // at least two; trailing 1s beyond two are dropped by the host
  std::vector<double> real;
  std::vector<double> imag;
  std::vector<std::string> fieldNames;
  std::vector<Array> fieldValues;

  std::size_t rows() const { return dims[0]; }
  std::size_t columns() const;  // product of every dimension after the first
  std::size_t elements() const;
};

// A real full double M x N matrix from its values in column-major order.
Array matrix(std::size_t M, std::size_t N, std::vector<double> columnMajor);
Array scalar(double value);
// A 1 x 1 struct of the given fields, in that order.
Array structOf(std::vector<std::string> names, std::vector<Array> values);
// Every element of the given class and shape; values 1, 2, 3, ... where the
// class holds values.
Array filled(ArrayClass arrayClass, std::vector<std::size_t> dims);

// The parts of the calling thread's floating-point state that change the
// bits of a result: the rounding mode of <cfenv> and, on x86, the control
// bits of the SSE register MXCSR (exception masks, rounding, flush-to-zero,
// denormals-are-zero), its sticky status flags left out.
struct FloatingPointState {
  int rounding = 0;
  unsigned mxcsrControl = 0;
  bool operator==(const FloatingPointState& other) const {
    return rounding == other.rounding && mxcsrControl == other.mxcsrControl;
  }
  bool operator!=(const FloatingPointState& other) const { return !(*this == other); }
};
FloatingPointState currentFloatingPointState();
// Whether `state` rounds upward and, on x86, flushes and reads subnormals
// as zero: the mode that CallOptions::hostileFloatingPointMode sets.
bool isHostile(const FloatingPointState& state);
// Whether this process can be put in that mode: not under Valgrind, which
// emulates the default mode whatever the control registers say.
bool canSetHostileMode();

struct CallOptions {
  // 1-based index, among the allocations that the plug-in attempts during
  // the call, of the one that fails: operator new throws std::bad_alloc, the
  // nothrow forms and the malloc family return null. 0: none fails.
  std::size_t failAllocation = 0;
  // 1-based index, among the plug-in's calls of mxCreateDoubleMatrix, of the
  // one that fails the way a real host's does: it does not return, the call
  // ends with identifier "testhost:outOfMemory" and message "Out of memory.".
  // 0: none fails.
  std::size_t failArrayCreation = 0;
  // The plug-in is called in the state a host, or a library it loaded, can
  // leave behind: rounding upward and, on x86, flush-to-zero and
  // denormals-are-zero set. The host's own state is back when callPlugin
  // returns.
  bool hostileFloatingPointMode = false;
};

struct HeapReport {
  std::size_t allocations = 0;  // attempted by the plug-in, a failed one included
  std::size_t liveBlocks = 0;   // taken by the plug-in and still held when the call ended
  std::size_t liveBytes = 0;
  std::size_t liveBlocksAtError = 0;  // held when the plug-in called an error routine
  std::size_t liveBytesAtError = 0;
  bool tableOverflow = false;  // too many live blocks to follow; the figures are incomplete
};

struct PluginCall {
  bool ok = false;             // mexFunction returned normally and set every requested output
  std::string identifier;      // of an error routine's call; empty for mexErrMsgTxt
  std::string message;         // of an error routine's call
  std::string fault;           // a breach of the host interface (see below); empty when none
  std::vector<Array> outputs;  // slots 0 ... nlhs - 1 when ok (slot 0 too for nlhs 0, when set)
  std::size_t arraysCreated = 0;
  HeapReport heap;
  // The floating-point state the plug-in was called in, the one it was in
  // when it called an error routine (when it did) and the one it returned
  // or ended in.
  FloatingPointState modeAtCall;
  FloatingPointState modeAtError;
  FloatingPointState modeAfter;
};

// Loads the plug-in (once per path; it stays loaded, as in a real host) and
// calls its mexFunction with nlhs and the inputs. A breach of the interface
// ends the call with ok false and `fault` saying what happened: an exception
// other than the host's own unwinding that leaves mexFunction, a host
// operation given a handle that is not a live array, a requested output left
// unset or set to something other than an array created in this call, an
// input whose data changed. Throws std::runtime_error when the plug-in cannot
// be loaded or has no mexFunction, std::invalid_argument for an Array the
// host cannot represent.
PluginCall callPlugin(const std::string& pluginPath, int nlhs, const std::vector<Array>& inputs,
                      const CallOptions& options = {});

// Arrays the host holds now; 0 between calls, since the outputs are handed
// back as Array values and every array of a call is freed when it ends.
std::size_t liveArrayCount();

// Whether the malloc family is counted and can be made to fail. False in
// AddressSanitizer builds, where the sanitizer's allocator must serve every
// malloc; operator new and delete are followed in every build.
bool countsMallocFamily();

}  // namespace testhost
