// SPDX-License-Identifier: BSD-3-Clause
// The Python host: one extension module that serves every row of
// plugins.tsv through the list of the gateways (host/plugin_list.h) and the
// plain-array adapter (host/array_call.h). Python values become the inputs
// that Octave would see for the same values: NumPy float64 as double,
// float32 as single, integers, bool as logical, str as char, a dict as a 1 x 1
// struct, a Python int or float as a double scalar, a 1-D array as a 1 x N
// row, trailing sizes of 1 past the second dropped. Outputs are float64 arrays
// in column-major order, of the shape the function gives. The GIL is released
// while the gateway runs, and a compiled chain called from the main thread
// stops between its scales on Ctrl-C; a refusal raises dywave.RefusalError (a
// ValueError) with the text Octave shows and its identifier.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/huge_pages.h"
#include "core/scale.h"
#include "host/array_call.h"
#include "host/plugin_list.h"

namespace py = pybind11;

namespace {

// What a call holds while it runs: the inputs, and the arrays (converted to
// column-major float64 where needed) whose data they point at.
struct HeldInputs {
  std::vector<ArrayInput> inputs;
  std::vector<py::array> arrays;
  std::vector<std::unique_ptr<double[]>> copies;
};

// A C-order M x N matrix of doubles (row stride `stride` elements) into
// column-major order, in blocks that stay in the cache: NumPy's own copy
// (asfortranarray) reads a whole column of rows per output column.
void transposeInto(const double* in, std::size_t M, std::size_t N, std::size_t stride, double* out) {
  constexpr std::size_t kBlock = 32;
  for (std::size_t i0 = 0; i0 < M; i0 += kBlock)
    for (std::size_t j0 = 0; j0 < N; j0 += kBlock) {
      const std::size_t i1 = std::min(M, i0 + kBlock), j1 = std::min(N, j0 + kBlock);
      for (std::size_t j = j0; j < j1; ++j)
        for (std::size_t i = i0; i < i1; ++i) out[i + j * M] = in[i * stride + j];
    }
}

PyObject* gRefusalError = nullptr;

py::module_ numpy() { return py::module_::import("numpy"); }

ArrayInput doubleScalar(HeldInputs& held, double value) {
  py::array_t<double> a(std::vector<py::ssize_t>{1});
  *a.mutable_data() = value;
  held.arrays.push_back(a);
  ArrayInput in;
  in.shape = Shape{1, 1};
  in.data = static_cast<const double*>(held.arrays.back().data());
  return in;
}

Shape shapeOf(const py::array& a) {
  Shape shape = Shape::none();
  if (a.ndim() == 0) return Shape{1, 1};
  if (a.ndim() == 1) return Shape{1, static_cast<std::size_t>(a.shape(0))};
  py::ssize_t rank = a.ndim();
  while (rank > 2 && a.shape(rank - 1) == 1) --rank;
  for (py::ssize_t d = 0; d < rank; ++d) shape.append(static_cast<std::size_t>(a.shape(d)));
  return shape;
}

ArrayInput inputOf(py::handle value, HeldInputs& held, std::size_t position);

ArrayInput structOf(const py::dict& fields, HeldInputs& held, std::size_t position) {
  ArrayInput in;
  in.arrayClass = ArrayClass::Struct;
  in.shape = Shape{1, 1};
  for (const auto& item : fields) {
    if (!py::isinstance<py::str>(item.first))
      throw py::type_error("argument " + std::to_string(position + 1) + ": the keys of a dict of settings are str");
    in.fieldNames.push_back(item.first.cast<std::string>());
    in.fieldValues.push_back(inputOf(item.second, held, position));
  }
  return in;
}

ArrayInput inputOf(py::handle value, HeldInputs& held, std::size_t position) {
  if (py::isinstance<py::bool_>(value)) {
    ArrayInput in = doubleScalar(held, value.cast<bool>() ? 1.0 : 0.0);
    in.arrayClass = ArrayClass::Logical;
    return in;
  }
  if (PyLong_CheckExact(value.ptr()) || PyFloat_CheckExact(value.ptr())) {
    return doubleScalar(held, value.cast<double>());
  }
  if (py::isinstance<py::dict>(value)) return structOf(value.cast<py::dict>(), held, position);
  if (py::isinstance<py::str>(value)) {
    ArrayInput in;
    in.arrayClass = ArrayClass::Char;
    in.shape = Shape{1, static_cast<std::size_t>(py::len(value))};
    return in;
  }
  py::array a = numpy().attr("asarray")(value);
  const char kind = a.dtype().kind();
  const std::size_t itemSize = static_cast<std::size_t>(a.dtype().itemsize());
  ArrayInput in;
  in.shape = shapeOf(a);
  switch (kind) {
    case 'f':
      in.arrayClass = itemSize == 8 ? ArrayClass::Double : itemSize == 4 ? ArrayClass::Single : ArrayClass::Other;
      break;
    case 'c':
      in.arrayClass = itemSize == 16 ? ArrayClass::Double : itemSize == 8 ? ArrayClass::Single : ArrayClass::Other;
      in.complex = true;
      a = numpy().attr("real")(a);
      break;
    case 'i':
    case 'u': in.arrayClass = ArrayClass::Integer; break;
    case 'b': in.arrayClass = ArrayClass::Logical; break;
    case 'U':
    case 'S': in.arrayClass = ArrayClass::Char; return in;
    default:
      throw py::type_error("argument " + std::to_string(position + 1) + ": a NumPy array of numbers, not of dtype " +
                           py::str(a.dtype()).cast<std::string>());
  }
  // Column-major float64: the data itself where it already is (a float64
  // array in Fortran order), a matrix of float64 rows transposed in blocks,
  // else NumPy's converted copy.
  if (kind == 'f' && itemSize == 8 && a.ndim() == 2 && a.shape(0) > 1 && a.shape(1) > 1 &&
      a.strides(1) == static_cast<py::ssize_t>(sizeof(double)) && a.strides(0) % sizeof(double) == 0 &&
      a.strides(0) > 0) {
    const std::size_t M = static_cast<std::size_t>(a.shape(0)), N = static_cast<std::size_t>(a.shape(1));
    held.arrays.push_back(a);
    held.copies.emplace_back(new double[M * N]);
    double* copy = held.copies.back().get();
    adviseHugePages(copy, M * N * sizeof(double));
    const double* rows = static_cast<const double*>(a.data());
    const std::size_t stride = static_cast<std::size_t>(a.strides(0)) / sizeof(double);
    {
      py::gil_scoped_release release;
      transposeInto(rows, M, N, stride, copy);
    }
    in.data = copy;
    return in;
  }
  py::array data = numpy().attr("asfortranarray")(a, "float64");
  held.arrays.push_back(data);
  in.data = static_cast<const double*>(data.data());
  return in;
}

// An output as a float64 array of its shape that owns its data, in
// column-major order.
py::object arrayOf(ArrayOutput& out) {
  if (!out.data) return py::none();
  std::vector<py::ssize_t> shape, strides;
  py::ssize_t stride = sizeof(double);
  for (std::size_t d = 0; d < out.shape.rank && d < Shape::kMaxRank; ++d) {
    shape.push_back(static_cast<py::ssize_t>(out.shape.size(d)));
    strides.push_back(stride);
    stride *= static_cast<py::ssize_t>(out.shape.size(d));
  }
  double* data = out.data.release();
  py::capsule owner(data, [](void* p) { delete[] static_cast<double*>(p); });
  return py::array_t<double>(shape, strides, data, owner);
}

// What a compiled chain polls between its scales: from Python's main
// thread, Python's own check of the signals (Ctrl-C), the GIL taken for it;
// the exception it raises is kept for the call to raise once the step has
// stopped. From another thread, never: Python handles signals in its main
// thread alone.
class InterruptPoll {
 public:
  explicit InterruptPoll(bool mainThread) : mainThread_(mainThread) {}

  StopCheck stopCheck() { return mainThread_ ? StopCheck{&InterruptPoll::pending, this} : StopCheck{}; }

  // The exception that stopped the call, made current again (GIL held).
  bool restore() {
    if (!seen_) return false;
    PyErr_Restore(type_, value_, traceback_);
    type_ = value_ = traceback_ = nullptr;
    return true;
  }

 private:
  static bool pending(void* context) {
    InterruptPoll* self = static_cast<InterruptPoll*>(context);
    if (self->seen_) return true;
    const PyGILState_STATE state = PyGILState_Ensure();
    if (PyErr_CheckSignals() != 0) {
      PyErr_Fetch(&self->type_, &self->value_, &self->traceback_);
      self->seen_ = true;
    }
    PyGILState_Release(state);
    return self->seen_;
  }

  bool mainThread_;
  std::atomic<bool> seen_{false};
  PyObject* type_ = nullptr;
  PyObject* value_ = nullptr;
  PyObject* traceback_ = nullptr;
};

// Calls the row `name` with nargout outputs on the arguments.
py::tuple call(const std::string& name, int nargout, py::args args) {
  const PluginEntry* entry = findPlugin(name.c_str());
  if (entry == nullptr) throw py::value_error("dywave has no compiled function " + name);
  if (nargout < 0) throw py::value_error("nargout is a count of outputs >= 0");
  HeldInputs held;
  held.inputs.reserve(args.size());
  for (std::size_t k = 0; k < args.size(); ++k) held.inputs.push_back(inputOf(args[k], held, k));
  std::vector<ArrayOutput> outputs;
  bool refused = false, interrupted = false;
  std::string identifier, shown;
  const py::object mainThread = py::module_::import("threading").attr("main_thread")();
  InterruptPoll poll(PyThread_get_thread_ident() == mainThread.attr("ident").cast<unsigned long>());
  {
    py::gil_scoped_release release;
    try {
      outputs = callEntry(*entry, nargout, held.inputs, poll.stopCheck());
    } catch (const CallRefused& refusal) {
      refused = true;
      identifier = refusal.identifier();
      shown = refusal.what();
    } catch (const CallInterrupted&) {
      interrupted = true;
    }
  }
  if (interrupted) {
    if (!poll.restore()) PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
  if (refused) {
    py::object error = py::reinterpret_borrow<py::object>(gRefusalError)(shown);
    error.attr("identifier") = identifier;
    PyErr_SetObject(gRefusalError, error.ptr());
    throw py::error_already_set();
  }
  py::tuple result(outputs.size());
  for (std::size_t k = 0; k < outputs.size(); ++k) result[k] = arrayOf(outputs[k]);
  return result;
}

py::list names() {
  py::list list;
  for (const PluginEntry* entry : pluginList()) list.append(py::make_tuple(entry->name, entry->outputCount, entry->inputCount));
  return list;
}

}  // namespace

PYBIND11_MODULE(_dywave, m) {
  m.attr("LARGEST_SCALE") = kMaxScale;
  m.doc() = "The compiled functions of dywave, every row of plugins.tsv, served through one list.";
  static py::exception<CallRefused> refusalError(m, "RefusalError", PyExc_ValueError);
  gRefusalError = refusalError.ptr();
  m.def("call", &call, py::arg("name"), py::arg("nargout"),
        "call(name, nargout, *args): the compiled function `name` with nargout outputs; a tuple of the outputs made.");
  m.def("functions", &names, "The (name, most outputs, most inputs) of every compiled function, in the table's order.");
}
