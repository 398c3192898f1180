// SPDX-License-Identifier: BSD-3-Clause
// The host operations of host/mex_api.h over the test host's arrays, and the
// call wrapper that loads a plug-in and runs its mexFunction.

#include "tests/test_host/test_host.h"

#include <dlfcn.h>

#include <cfenv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/mex_api.h"
#include "tests/test_host/heap_watch.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
// Defined only where the compiler targets SSE2; elsewhere the state of the floating-point unit is
// judged by its rounding direction alone.
#define DY_TEST_HOST_MXCSR 1
#endif

// What a plug-in's mxArray handle points to. It owns its data blocks and, for a struct, its field
// arrays, so pointers given out by mxGetPr, mxGetDimensions, mxGetField or mxGetFieldNameByNumber
// last only as long as the array itself.
struct mxArray_tag {
  testhost::ArrayClass arrayClass;
  bool complex;
  bool sparse;
  std::vector<std::size_t> dims;
  std::size_t elementSize;
  std::size_t storedElements;  // M * N, or the room for non-zeros of a sparse array
  // Blocks of exactly storedElements * elementSize bytes, null when that is 0,
  // so that a read past the data is a read outside a block.
  std::unique_ptr<unsigned char[]> realData;
  std::unique_ptr<unsigned char[]> imagData;
  std::vector<std::size_t> rowIndex;     // sparse: row of each stored element
  std::vector<std::size_t> columnStart;  // sparse: N + 1 offsets into the stored elements
  // struct: the field names, and the live arrays of the first element's
  // fields, released with this array
  std::vector<std::string> fieldNames;
  // Empty when the struct has no elements, even if fieldNames is not, so an index into fieldNames
  // is valid here only once an element is known to exist.
  std::vector<mxArray*> fieldValues;
  ~mxArray_tag();
};

namespace testhost {
namespace {

using heapwatch::HostScope;

// Thrown by the error routines and by a host operation given a bad handle;
// caught only in callPlugin. A plug-in that catches everything would swallow
// it, which callPlugin reports as the fault it is.
struct CallEnded {};

// The record of one plug-in call. It lives in callPlugin's frame, and the host operations write to
// it through currentCall, so what they note is still there after CallEnded has unwound the
// plug-in's frames.
struct CallState {
  std::size_t failArrayCreation = 0;
  std::size_t arrayCreations = 0;
  std::set<const mxArray*> inputs;
  std::set<mxArray*> created;
  bool errorRaised = false;
  std::string identifier;
  std::string message;
  std::string fault;
  std::size_t liveBlocksAtError = 0;
  std::size_t liveBytesAtError = 0;
  FloatingPointState modeAtError;
};

// Every array a plug-in may name, nested field arrays included. A handle is looked up here by
// address before it is dereferenced, so a null, released or invented one is reported instead of
// followed.
std::set<const mxArray*> liveArrays;
// Null between calls. There is one pointer and no lock, so one callPlugin must finish before the
// next begins.
CallState* currentCall = nullptr;

// Keeps only the first fault: if the plug-in swallows CallEnded and goes on to cause another, the
// report still names the one that came first.
[[noreturn]] void endWithFault(const std::string& fault) {
  if (currentCall != nullptr && currentCall->fault.empty()) currentCall->fault = fault;
  throw CallEnded{};
}

// The gate in front of each operation that reads an array. Outside a call there is no callPlugin
// on the stack to catch CallEnded, so it aborts with a message instead of throwing.
const mxArray* checked(const mxArray* array, const char* operation) {
  if (currentCall == nullptr) {
    std::fprintf(stderr, "test host: %s called outside a plug-in call\n", operation);
    std::abort();
  }
  if (liveArrays.count(array) == 0) endWithFault(std::string(operation) + " given a handle that is not a live array");
  return array;
}

std::size_t elementSizeOf(ArrayClass arrayClass) {
  switch (arrayClass) {
    case ArrayClass::Double:
      return sizeof(double);
    case ArrayClass::Single:
      return sizeof(float);
    case ArrayClass::Int32:
      return sizeof(std::int32_t);
    case ArrayClass::Logical:
      return 1;
    case ArrayClass::Char:
      return sizeof(std::uint16_t);
    case ArrayClass::Cell:
    case ArrayClass::Struct:
      return sizeof(void*);  // the host's own references to its elements
  }
  return 0;
}

bool holdsValues(ArrayClass arrayClass) { return arrayClass != ArrayClass::Cell && arrayClass != ArrayClass::Struct; }

// Narrows a double to the array's class. Logical stores 1 for any non-zero value, Int32 drops the
// fraction (2.7 becomes 2) and needs a value in its range, and Single rounds in the current
// rounding mode. Cell and Struct hold no values, so nothing is written.
void storeValue(ArrayClass arrayClass, unsigned char* data, std::size_t index, double value) {
  switch (arrayClass) {
    case ArrayClass::Double:
      reinterpret_cast<double*>(data)[index] = value;
      break;
    case ArrayClass::Single:
      reinterpret_cast<float*>(data)[index] = static_cast<float>(value);
      break;
    case ArrayClass::Int32:
      reinterpret_cast<std::int32_t*>(data)[index] = static_cast<std::int32_t>(value);
      break;
    case ArrayClass::Logical:
      data[index] = value != 0.0;
      break;
    case ArrayClass::Char:
      reinterpret_cast<std::uint16_t*>(data)[index] = static_cast<std::uint16_t>(value);
      break;
    case ArrayClass::Cell:
    case ArrayClass::Struct:
      break;
  }
}

double loadValue(ArrayClass arrayClass, const unsigned char* data, std::size_t index) {
  switch (arrayClass) {
    case ArrayClass::Double:
      return reinterpret_cast<const double*>(data)[index];
    case ArrayClass::Single:
      return reinterpret_cast<const float*>(data)[index];
    case ArrayClass::Int32:
      return reinterpret_cast<const std::int32_t*>(data)[index];
    case ArrayClass::Logical:
      return data[index];
    case ArrayClass::Char:
      return reinterpret_cast<const std::uint16_t*>(data)[index];
    case ArrayClass::Cell:
    case ArrayClass::Struct:
      break;
  }
  return 0.0;
}

// The zero fill matters: a sparse array without non-zeros still has room for one element, which
// must read as 0, and sameBytes compares whole blocks, so their bytes must not depend on what the
// heap held before.
std::unique_ptr<unsigned char[]> dataBlock(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  std::unique_ptr<unsigned char[]> block(new unsigned char[bytes]);
  std::memset(block.get(), 0, bytes);
  return block;
}

// Multiplies the dimensions from index from onwards. For 2x3x4, from 0 gives 24 elements and from
// 1 gives 12 columns, the later dimensions being folded into the columns. With nothing left to
// multiply it is 1.
std::size_t product(const std::vector<std::size_t>& dims, std::size_t from) {
  std::size_t p = 1;
  for (std::size_t d = from; d < dims.size(); ++d) p *= dims[d];
  return p;
}

// Turns an owned array into a handle the plug-in may use; from here on it must be released through
// destroy. The insertion comes before release(), so the array still has an owner if the insertion
// throws.
mxArray* registered(std::unique_ptr<mxArray> array) {
  liveArrays.insert(array.get());
  return array.release();
}

// The entry is taken out before the memory goes, so a stale address is no longer accepted as live.
// Deleting the array brings its field arrays back here through the destructor.
void destroy(const mxArray* array) {
  liveArrays.erase(array);
  delete array;
}

std::unique_ptr<mxArray> toHost(const Array& a);

// Checks a test's Array and builds the host's form of it. The result itself is not yet a live
// handle, but the field arrays of a struct are registered on the way, as a plug-in reaches them
// through mxGetField. Inconsistent descriptions throw std::invalid_argument, which is an error of
// the test and not of the plug-in.
std::unique_ptr<mxArray> toHost(const Array& a) {
  if (a.dims.size() < 2) throw std::invalid_argument("an array has at least two dimensions");
  const bool sparseClass = a.arrayClass == ArrayClass::Double || a.arrayClass == ArrayClass::Logical;
  if (a.sparse && (!sparseClass || a.dims.size() != 2))
    throw std::invalid_argument("only two-dimensional double and logical arrays can be sparse");
  if (a.complex &&
      !(a.arrayClass == ArrayClass::Double || a.arrayClass == ArrayClass::Single || a.arrayClass == ArrayClass::Int32))
    throw std::invalid_argument("only numeric arrays can be complex");
  const std::size_t elements = a.elements();
  // The loops below index real and imag by element number without further checks, so the sizes
  // must match here. Cells and structs are exempt because they carry no values.
  if (holdsValues(a.arrayClass) && (a.real.size() != elements || (a.complex && a.imag.size() != elements)))
    throw std::invalid_argument("the values do not match the dimensions");

  auto h = std::make_unique<mxArray>();
  h->arrayClass = a.arrayClass;
  h->complex = a.complex;
  h->sparse = a.sparse;
  h->dims = a.dims;
  while (h->dims.size() > 2 && h->dims.back() == 1) h->dims.pop_back();
  h->elementSize = elementSizeOf(a.arrayClass);
  if (a.arrayClass == ArrayClass::Struct) {
    if (a.fieldNames.size() != a.fieldValues.size())
      throw std::invalid_argument("a struct has one value per field name");
    h->fieldNames = a.fieldNames;
    if (elements > 0)
      for (const Array& value : a.fieldValues) h->fieldValues.push_back(registered(toHost(value)));
  } else if (!a.fieldNames.empty()) {
    throw std::invalid_argument("only a struct has fields");
  }
  if (!a.sparse) {
    h->storedElements = elements;
    h->realData = dataBlock(elements * h->elementSize);
    if (a.complex) h->imagData = dataBlock(elements * h->elementSize);
    if (holdsValues(a.arrayClass))
      for (std::size_t i = 0; i < elements; ++i) {
        storeValue(a.arrayClass, h->realData.get(), i, a.real[i]);
        if (a.complex) storeValue(a.arrayClass, h->imagData.get(), i, a.imag[i]);
      }
    return h;
  }
  // Sparse: only the non-zeros, column by column, with room for at least one.
  const std::size_t M = a.dims[0], N = a.dims[1];
  // Positions of the non-zeros in the full column-major array. For the 3x2 array with values 0 5 0
  // 7 0 9, nonZeros becomes 1 3 5, rowIndex 1 0 2 and columnStart 0 1 3: column 0 holds stored
  // element 0, and column 1 holds stored elements 1 and 2.
  std::vector<std::size_t> nonZeros;
  h->columnStart.push_back(0);
  for (std::size_t c = 0; c < N; ++c) {
    for (std::size_t r = 0; r < M; ++r) {
      const std::size_t i = r + c * M;
      // A complex element is stored when either part is non-zero, so that both blocks share one
      // set of positions.
      if (a.real[i] != 0.0 || (a.complex && a.imag[i] != 0.0)) {
        nonZeros.push_back(i);
        h->rowIndex.push_back(r);
      }
    }
    h->columnStart.push_back(nonZeros.size());
  }
  // The spare element of an all-zero array is not counted in columnStart, so readers must take the
  // number of non-zeros from there and not from storedElements.
  h->storedElements = nonZeros.empty() ? 1 : nonZeros.size();
  h->realData = dataBlock(h->storedElements * h->elementSize);
  if (a.complex) h->imagData = dataBlock(h->storedElements * h->elementSize);
  for (std::size_t k = 0; k < nonZeros.size(); ++k) {
    storeValue(a.arrayClass, h->realData.get(), k, a.real[nonZeros[k]]);
    if (a.complex) storeValue(a.arrayClass, h->imagData.get(), k, a.imag[nonZeros[k]]);
  }
  return h;
}

// The way back from toHost: a deep copy that stays valid after the host's array is destroyed.
// Sparse arrays are spread out again to one value per element, the positions that are not stored
// being 0.
Array fromHost(const mxArray& h) {
  Array a;
  a.arrayClass = h.arrayClass;
  a.complex = h.complex;
  a.sparse = h.sparse;
  a.dims = h.dims;
  const std::size_t elements = a.elements();
  a.fieldNames = h.fieldNames;
  for (const mxArray* value : h.fieldValues) a.fieldValues.push_back(fromHost(*value));
  if (!holdsValues(h.arrayClass)) return a;
  a.real.assign(elements, 0.0);
  if (h.complex) a.imag.assign(elements, 0.0);
  if (!h.sparse) {
    for (std::size_t i = 0; i < elements; ++i) {
      a.real[i] = loadValue(h.arrayClass, h.realData.get(), i);
      if (h.complex) a.imag[i] = loadValue(h.arrayClass, h.imagData.get(), i);
    }
    return a;
  }
  const std::size_t M = h.dims[0];
  for (std::size_t c = 0; c + 1 < h.columnStart.size(); ++c)
    for (std::size_t k = h.columnStart[c]; k < h.columnStart[c + 1]; ++k) {
      // Undoes the sparse layout. In the 3x2 example of toHost, stored element 2 has row 2 in
      // column 1 and lands at 2 + 1 * 3 = 5, where the 9 came from.
      a.real[h.rowIndex[k] + c * M] = loadValue(h.arrayClass, h.realData.get(), k);
      if (h.complex) a.imag[h.rowIndex[k] + c * M] = loadValue(h.arrayClass, h.imagData.get(), k);
    }
  return a;
}

// Both arrays must come from toHost on the same Array, since the field counts and block sizes of
// the first are used for the second. Comparing bytes, not values, lets a NaN equal itself and
// tells -0.0 from 0.0. Fields are followed, so a write into a nested array is found too.
bool sameBytes(const mxArray& h, const mxArray& original) {
  for (std::size_t f = 0; f < h.fieldValues.size(); ++f)
    if (!sameBytes(*h.fieldValues[f], *original.fieldValues[f])) return false;
  const std::size_t bytes = h.storedElements * h.elementSize;
  // An array without elements has null blocks, which must not reach memcmp.
  if (bytes == 0) return true;
  if (std::memcmp(h.realData.get(), original.realData.get(), bytes) != 0) return false;
  return !h.complex || std::memcmp(h.imagData.get(), original.imagData.get(), bytes) == 0;
}

using MexFunction = void (*)(int, mxArray**, int, const mxArray**);

// Loads each path once and keeps the library open for good, so the static variables of a plug-in
// carry over from one call to the next. A failed load is not remembered and is tried again next
// time.
MexFunction entryPoint(const std::string& pluginPath) {
  static std::map<std::string, MexFunction> loaded;
  auto found = loaded.find(pluginPath);
  if (found != loaded.end()) return found->second;
  // RTLD_LOCAL: a plug-in's own symbols stay its own, as in a real host;
  // its references to the host operations bind to this executable's.
  void* library = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error(std::string("cannot load plug-in: ") + dlerror());
  void* symbol = dlsym(library, "mexFunction");
  if (symbol == nullptr) throw std::runtime_error("plug-in has no mexFunction: " + pluginPath);
  MexFunction entry = reinterpret_cast<MexFunction>(symbol);
  loaded.emplace(pluginPath, entry);
  return entry;
}

// The common end of the error routines and of failed array creations. The callers make sure that
// currentCall is set.
[[noreturn]] void raiseError(const char* identifier, const std::string& message) {
  CallState& call = *currentCall;
  call.errorRaised = true;
  call.identifier = identifier;
  call.message = message;
  // The heap and the floating-point mode must be read before the throw. Unwinding runs the
  // plug-in's destructors, which may release blocks or restore the mode, and so would hide what
  // was held or set when the error was raised.
  heapwatch::snapshotLive(&call.liveBlocksAtError, &call.liveBytesAtError);
  call.modeAtError = currentFloatingPointState();
  throw CallEnded{};
}

}  // namespace

std::size_t Array::columns() const { return product(dims, 1); }
std::size_t Array::elements() const { return product(dims, 0); }

Array matrix(std::size_t M, std::size_t N, std::vector<double> columnMajor) {
  Array a;
  a.dims = {M, N};
  a.real = std::move(columnMajor);
  return a;
}

Array scalar(double value) { return matrix(1, 1, {value}); }

Array structOf(std::vector<std::string> names, std::vector<Array> values) {
  Array a;
  a.arrayClass = ArrayClass::Struct;
  a.dims = {1, 1};
  a.fieldNames = std::move(names);
  a.fieldValues = std::move(values);
  return a;
}

// Values count up from 1 in column-major order: 2x3 gets 1 to 6, so each position can be told
// apart. In a logical array they are all stored as 1. Cells and structs get only their shape.
Array filled(ArrayClass arrayClass, std::vector<std::size_t> dims) {
  Array a;
  a.arrayClass = arrayClass;
  a.dims = std::move(dims);
  if (holdsValues(arrayClass))
    for (std::size_t i = 0; i < a.elements(); ++i) a.real.push_back(static_cast<double>(i + 1));
  return a;
}

std::size_t liveArrayCount() { return liveArrays.size(); }

#if defined(DY_TEST_HOST_MXCSR)
namespace {
constexpr unsigned kStatusFlags = 0x3f;
constexpr unsigned kDenormalsAreZero = 0x40;
constexpr unsigned kFlushToZero = 0x8000;
}  // namespace
#endif

FloatingPointState currentFloatingPointState() {
  FloatingPointState state;
  state.rounding = std::fegetround();
#if defined(DY_TEST_HOST_MXCSR)
  // The status flags are sticky and ordinary arithmetic sets them. They are masked out so that two
  // states differ only when the control bits do.
  state.mxcsrControl = _mm_getcsr() & ~kStatusFlags;
#endif
  return state;
}

// True only if rounding is upward and, with SSE2, both denormal bits are set; one of the two is
// not enough.
bool isHostile(const FloatingPointState& state) {
#if defined(DY_TEST_HOST_MXCSR)
  const unsigned both = kFlushToZero | kDenormalsAreZero;
  if ((state.mxcsrControl & both) != both) return false;
#endif
  return state.rounding == FE_UPWARD;
}

// Tries the mode and reads it back, rather than rely on the setting calls, then restores the
// caller's environment. A test can ask this before it depends on hostileFloatingPointMode.
bool canSetHostileMode() {
  std::fenv_t saved;
  std::fegetenv(&saved);
#if defined(DY_TEST_HOST_MXCSR)
  const unsigned savedMxcsr = _mm_getcsr();
  _mm_setcsr(savedMxcsr | kFlushToZero | kDenormalsAreZero);
#endif
  std::fesetround(FE_UPWARD);
  const bool hostile = isHostile(currentFloatingPointState());
  std::fesetenv(&saved);
#if defined(DY_TEST_HOST_MXCSR)
  _mm_setcsr(savedMxcsr);
#endif
  return hostile;
}

bool countsMallocFamily() { return heapwatch::countsMallocFamily(); }

// Runs one call from start to end: build the inputs, enter the plug-in under watch, restore the
// host's state, then judge and copy the results. Misuse by the test and a plug-in that cannot be
// loaded throw; what the plug-in does wrong is returned in fault.
PluginCall callPlugin(const std::string& pluginPath, int nlhs, const std::vector<Array>& inputs,
                      const CallOptions& options) {
  // Resolved before counting starts and before any array exists, so the loader's allocations are
  // not charged to the call and a failed load leaves no live arrays behind.
  const MexFunction entry = entryPoint(pluginPath);
  if (nlhs < 0) throw std::invalid_argument("nlhs is a count");

  // Each input twice: the handle the plug-in gets, and a copy to tell
  // whether the plug-in wrote into it.
  std::vector<std::unique_ptr<mxArray>> originals, handles;
  for (const Array& input : inputs) {
    originals.push_back(toHost(input));
    handles.push_back(toHost(input));
  }
  std::vector<const mxArray*> prhs;
  CallState call;
  call.failArrayCreation = options.failArrayCreation;
  for (std::unique_ptr<mxArray>& handle : handles) {
    prhs.push_back(handle.get());
    call.inputs.insert(handle.get());
    registered(std::move(handle));
  }
  // A real host always offers slot 0, where a call as a statement leaves ans.
  std::vector<mxArray*> plhs(nlhs > 0 ? nlhs : 1, nullptr);

  std::fenv_t hostEnvironment;
  std::fegetenv(&hostEnvironment);
#if defined(DY_TEST_HOST_MXCSR)
  const unsigned hostMxcsr = _mm_getcsr();
#endif
  // Set only after the inputs are converted, because narrowing to Single under upward rounding
  // would change the values the plug-in is given.
  if (options.hostileFloatingPointMode) {
    std::fesetround(FE_UPWARD);
#if defined(DY_TEST_HOST_MXCSR)
    _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
#endif
  }
  const FloatingPointState modeAtCall = currentFloatingPointState();

  currentCall = &call;
  // Counting starts as the last step before the plug-in is entered and stops before the results
  // are built, which keeps the bookkeeping around the call out of its figures.
  heapwatch::beginCall(options.failAllocation);
  bool returned = false;
  try {
    entry(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    returned = true;
  } catch (const CallEnded&) {
  } catch (const std::exception& e) {
    call.fault = std::string("an exception left mexFunction: ") + e.what();
  } catch (...) {
    call.fault = "an exception of unknown type left mexFunction";
  }
  const HeapReport heap = heapwatch::endCall();
  currentCall = nullptr;
  // Read before the environment is restored, as it must show the mode the plug-in left behind.
  const FloatingPointState modeAfter = currentFloatingPointState();
  std::fesetenv(&hostEnvironment);
#if defined(DY_TEST_HOST_MXCSR)
  _mm_setcsr(hostMxcsr);
#endif

  PluginCall result;
  result.modeAtCall = modeAtCall;
  result.modeAtError = call.modeAtError;
  result.modeAfter = modeAfter;
  result.heap = heap;
  result.heap.liveBlocksAtError = call.liveBlocksAtError;
  result.heap.liveBytesAtError = call.liveBytesAtError;
  result.arraysCreated = call.created.size();
  result.identifier = call.identifier;
  result.message = call.message;
  result.fault = call.fault;
  if (returned && call.errorRaised && result.fault.empty())
    result.fault = "mexFunction returned after an error routine";  // a plug-in that caught CallEnded

  std::set<mxArray*> handedBack;
  // Outputs are looked at only after a normal return; after an error the slots may be set or not,
  // and their content does not count.
  if (returned && !call.errorRaised && result.fault.empty()) {
    for (std::size_t slot = 0; slot < plhs.size(); ++slot) {
      mxArray* output = plhs[slot];
      // An empty slot is a fault only if the caller asked for it. With nlhs 0, slot 0 is offered
      // but may stay empty, and outputs is then empty as well.
      if (output == nullptr) {
        if (static_cast<int>(slot) < nlhs) result.fault = "output " + std::to_string(slot) + " not assigned";
        continue;
      }
      // Refuses an input handed back as an output, and the same array in two slots. The pointer is
      // only compared, never followed, until it is known to come from this call.
      if (call.created.count(output) == 0 || handedBack.count(output) != 0) {
        result.fault = "output " + std::to_string(slot) + " is not an array created in this call";
        break;
      }
      handedBack.insert(output);
      result.outputs.push_back(fromHost(*output));
    }
  }
  for (std::size_t k = 0; k < prhs.size(); ++k)
    if (!sameBytes(*prhs[k], *originals[k]) && result.fault.empty())
      result.fault = "input " + std::to_string(k) + " changed";
  // Decided only after the inputs were compared, so a plug-in that computed the right outputs but
  // wrote into an input still fails and returns none.
  result.ok = returned && !call.errorRaised && result.fault.empty();
  if (!result.ok) result.outputs.clear();

  // Everything of the call goes: the inputs, and every array the plug-in
  // created, returned or not (a real host frees the outputs of a call that
  // ended in an error, and the temporaries of every call).
  for (const mxArray* input : prhs) destroy(input);
  for (mxArray* created : call.created) destroy(created);
  return result;
}

}  // namespace testhost

// Field arrays were registered as live, so they go through destroy and not a bare delete, which
// would leave their addresses in liveArrays.
mxArray_tag::~mxArray_tag() {
  for (mxArray* value : fieldValues) testhost::destroy(value);
}

using testhost::ArrayClass;
using testhost::heapwatch::HostScope;

// A plug-in's references bind to these functions when it is loaded, so they must stay visible even
// if the executable is compiled with hidden visibility.
#define DY_HOST_EXPORT __attribute__((visibility("default")))

extern "C" {

DY_HOST_EXPORT std::size_t mxGetM(const mxArray* array) {
  // Opened first in each operation, so that strings and arrays made by the host, a fault message
  // included, are not counted as the plug-in's. The destructor also runs when CallEnded passes
  // through.
  HostScope host;
  return testhost::checked(array, "mxGetM")->dims[0];
}

DY_HOST_EXPORT std::size_t mxGetN(const mxArray* array) {
  HostScope host;
  return testhost::product(testhost::checked(array, "mxGetN")->dims, 1);
}

DY_HOST_EXPORT double* mxGetPr(const mxArray* array) {
  HostScope host;
  // The data of any class, as the separate-complex interface gives it; for
  // a class other than double it is not made of doubles.
  return reinterpret_cast<double*>(testhost::checked(array, "mxGetPr")->realData.get());
}

DY_HOST_EXPORT double mxGetScalar(const mxArray* array) {
  HostScope host;
  const mxArray* h = testhost::checked(array, "mxGetScalar");
  if (!testhost::holdsValues(h->arrayClass) || h->storedElements == 0) return 0.0;
  // The first stored element is element (0,0) only if column 0 stores something and its first row
  // is 0; otherwise that element is a zero that is not stored. With no columns, columnStart has a
  // single entry, hence the size test first.
  if (h->sparse && (h->columnStart.size() < 2 || h->columnStart[1] == 0 || h->rowIndex[0] != 0)) return 0.0;
  return testhost::loadValue(h->arrayClass, h->realData.get(), 0);
}

DY_HOST_EXPORT mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity) {
  HostScope host;
  testhost::CallState* call = testhost::currentCall;
  if (call == nullptr) std::abort();
  // Like a real host's, a creation that fails ends the call and does not
  // return to the plug-in.
  const bool chosenToFail = ++call->arrayCreations == call->failArrayCreation;
  // Rejects sizes whose byte count would wrap. With a 64-bit size_t and n = 2 the limit for m is
  // 2^60 - 1, since 2^60 * 2 * 8 bytes is 2^64. The test of n keeps the division away from zero.
  if (chosenToFail || (n != 0 && m > SIZE_MAX / sizeof(double) / n))
    testhost::raiseError("testhost:outOfMemory", "Out of memory.");
  mxArray* created = nullptr;
  try {
    testhost::Array shape;
    shape.dims = {m, n};
    shape.complex = complexity == mxCOMPLEX;
    shape.real.assign(m * n, 0.0);
    if (shape.complex) shape.imag.assign(m * n, 0.0);
    created = testhost::registered(testhost::toHost(shape));
  } catch (const std::bad_alloc&) {
    testhost::raiseError("testhost:outOfMemory", "Out of memory.");
  }
  // Makes callPlugin accept the array as an output and release it when the call is over, whether
  // or not the plug-in returned it.
  call->created.insert(created);
  return created;
}

DY_HOST_EXPORT bool mxIsDouble(const mxArray* array) {
  HostScope host;
  return testhost::checked(array, "mxIsDouble")->arrayClass == ArrayClass::Double;
}

DY_HOST_EXPORT bool mxIsNumeric(const mxArray* array) {
  HostScope host;
  const ArrayClass c = testhost::checked(array, "mxIsNumeric")->arrayClass;
  return c == ArrayClass::Double || c == ArrayClass::Single || c == ArrayClass::Int32;
}

DY_HOST_EXPORT bool mxIsComplex(const mxArray* array) {
  HostScope host;
  return testhost::checked(array, "mxIsComplex")->complex;
}

DY_HOST_EXPORT bool mxIsSparse(const mxArray* array) {
  HostScope host;
  return testhost::checked(array, "mxIsSparse")->sparse;
}

DY_HOST_EXPORT mwSize mxGetNumberOfDimensions(const mxArray* array) {
  HostScope host;
  return testhost::checked(array, "mxGetNumberOfDimensions")->dims.size();
}

DY_HOST_EXPORT const mwSize* mxGetDimensions(const mxArray* array) {
  HostScope host;
  // Points into the array itself. There are at least two entries, and trailing ones beyond the
  // second were dropped by toHost, so 2x3x1 shows as 2x3.
  return testhost::checked(array, "mxGetDimensions")->dims.data();
}

DY_HOST_EXPORT std::size_t mxGetNumberOfElements(const mxArray* array) {
  HostScope host;
  return testhost::product(testhost::checked(array, "mxGetNumberOfElements")->dims, 0);
}

DY_HOST_EXPORT bool mxIsStruct(const mxArray* array) {
  HostScope host;
  return testhost::checked(array, "mxIsStruct")->arrayClass == ArrayClass::Struct;
}

DY_HOST_EXPORT int mxGetNumberOfFields(const mxArray* array) {
  HostScope host;
  return static_cast<int>(testhost::checked(array, "mxGetNumberOfFields")->fieldNames.size());
}

DY_HOST_EXPORT const char* mxGetFieldNameByNumber(const mxArray* array, int field) {
  HostScope host;
  const mxArray* h = testhost::checked(array, "mxGetFieldNameByNumber");
  if (field < 0 || static_cast<std::size_t>(field) >= h->fieldNames.size()) return nullptr;
  return h->fieldNames[static_cast<std::size_t>(field)].c_str();
}

DY_HOST_EXPORT mxArray* mxGetField(const mxArray* array, mwIndex index, const char* name) {
  HostScope host;
  const mxArray* h = testhost::checked(array, "mxGetField");
  // For a struct without elements even index 0 is refused here, which keeps the lookup below away
  // from its empty fieldValues.
  if (h->arrayClass != ArrayClass::Struct || index >= testhost::product(h->dims, 0)) return nullptr;
  for (std::size_t f = 0; f < h->fieldNames.size(); ++f) {
    if (h->fieldNames[f] != name) continue;
    // the first element's fields are held; any other element's are empty
    return index == 0 ? h->fieldValues[f] : nullptr;
  }
  return nullptr;
}

DY_HOST_EXPORT void mexErrMsgTxt(const char* message) {
  HostScope host;
  if (testhost::currentCall == nullptr) std::abort();
  testhost::raiseError("", message);
}

DY_HOST_EXPORT void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
  HostScope host;
  if (testhost::currentCall == nullptr) std::abort();
  va_list arguments;
  va_start(arguments, format);
  // The first vsnprintf only measures and uses up its argument list, so the second one needs a
  // copy.
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The extra 1 is for the terminator, which falls on the string's own. "failed after %d outputs"
  // with 1 gives length 22, so 23 bytes are offered. A negative length, meaning a format error,
  // leaves the message empty.
  if (length > 0) std::vsnprintf(&message[0], message.size() + 1, format, again);
  // Both lists are ended before raiseError, because it throws and nothing after it would run.
  va_end(again);
  testhost::raiseError(identifier, message);
}

}  // extern "C"
